// The compiled part of the mintor package: the engine's calculator and the
// row loop over columns. The package's Python layer checks and converts
// what callers pass before it reaches here.
#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include "calculator.h"
#include "columns.h"
#include "text.h"

namespace py = pybind11;
using mintor_py::Calculator;

namespace {
using Column = py::array_t<double, py::array::c_style>;

// Returns (values, failed, texts or None). The columns are contiguous
// float64 arrays of one length, as the Python layer makes them.
py::tuple EvaluateColumns(py::handle formula, const std::vector<std::string>& names, const std::vector<Column>& columns,
                          py::handle setup, std::size_t rows, std::size_t threads, bool texts) {
    // Names and columns pair up by position, so unequal counts would leave one without a partner.
    if (names.size() != columns.size()) throw py::value_error("one name is needed for each column");
    mintor_py::ColumnJob job;
    job.formula = mintor_py::LineBytes(formula, "formula");
    // Any iterable will do for setup; its items become lines in iteration order.
    for (py::handle line : py::iter(py::reinterpret_borrow<py::object>(setup))) {
        job.setup.push_back(mintor_py::LineBytes(line, "a setup line"));
    }
    job.names = names;
    // Only each array's address goes into the job; the columns parameter keeps the arrays alive
    // until this function returns.
    for (const Column& column : columns) {
        // The ndim test comes first because shape(0) throws on an array without dimensions. With
        // rows 3, shape (3, 1) is refused by ndim and shape (2,) by length.
        if (column.ndim() != 1 || static_cast<std::size_t>(column.shape(0)) != rows) {
            throw py::value_error("every column must be one-dimensional and rows long");
        }
        job.columns.push_back(column.data());
    }
    job.rows = rows;
    job.texts = texts;
    // A failing setup line raises ValueError here, before the output arrays are allocated or
    // RunRows starts.
    if (std::string failure = mintor_py::FailingSetupLine(job); !failure.empty()) {
        throw py::value_error(mintor_py::TextOf(failure));
    }

    // An array_t made from a count alone is not zeroed, so its elements are indeterminate until
    // RunRows writes them.
    py::array_t<double> values(static_cast<py::ssize_t>(rows));
    py::array_t<bool> failed(static_cast<py::ssize_t>(rows));
    mintor_py::ColumnOutput out{values.mutable_data(), failed.mutable_data(), {}};
    {
        // RunRows must not touch Python objects, as it runs without the interpreter lock. The
        // inner block takes the lock back at its end, also when RunRows throws, before the list
        // below is built.
        py::gil_scoped_release released;
        mintor_py::RunRows(job, out, threads);
    }
    py::object textList = py::none();
    if (texts) {
        py::list list(rows);
        // A new list of this size has empty slots, and this loop fills each one. With texts set,
        // RunRows has to leave at least rows entries in out.texts.
        for (std::size_t i = 0; i < rows; ++i) list[i] = mintor_py::TextOf(out.texts[i]);
        textList = std::move(list);
    }
    return py::make_tuple(values, failed, textList);
}
}  // namespace

PYBIND11_MODULE(_mintor, m) {
    m.doc() = "The Mintor formula engine, compiled; use the mintor package.";
    // No binding here carries a call_guard, so every method is entered with the interpreter lock
    // held; a method that releases it does so itself.
    py::class_<Calculator>(m, "Calculator", "One engine: lines share variables, user functions and modes.")
        .def(py::init<>())
        .def("evaluate", &Calculator::Evaluate, py::arg("line"), "Evaluates one line; returns its result text.")
        .def("evaluate_many", &Calculator::EvaluateMany, py::arg("lines"),
             "Evaluates the lines in order, the interpreter lock released; returns their texts.")
        .def("values", &Calculator::Values, py::arg("lines"),
             "Evaluates the lines in order, the interpreter lock released; returns the double @ holds after each "
             "line (float64), NaN where the line failed.")
        .def_property_readonly("result", &Calculator::Result, "The double that @ holds: the last line's value.")
        .def_property_readonly("last_failed", &Calculator::LastFailed, "Whether the last line ended in an error.")
        .def_property_readonly("message", &Calculator::Message, "The most recent error message.")
        .def("_notes", &Calculator::Notes)
        .def_property_readonly("notes_not_kept", &Calculator::NotesNotKept,
                               "How many notes of the last line were not kept.")
        .def("reset", &Calculator::Reset,
             "As the line '#': variables, user functions, stacks and modes back to the start.")
        .def("_names", &Calculator::Names);
    // There are no defaults, so callers give all seven arguments. Column's flags leave out
    // forcecast: an integer array is converted into a new one, while a complex array raises
    // TypeError.
    m.def("_evaluate_columns", &EvaluateColumns, py::arg("formula"), py::arg("names"), py::arg("columns"),
          py::arg("setup"), py::arg("rows"), py::arg("threads"), py::arg("texts"));
}
