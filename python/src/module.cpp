// The compiled part of the mintor package: the engine's calculator and the
// compiled formula over columns. The package's Python layer checks and converts
// what callers pass before it reaches here.
#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include "calculator.h"
#include "formula.h"
#include "reference_rows.h"
#include "text.h"

namespace py = pybind11;
using mintor_py::Calculator;
using mintor_py::Formula;

// Python finds the module by the init function this macro defines from the name _mintor, so the
// built extension file must carry the same name. The body runs once, at import.
PYBIND11_MODULE(_mintor, m) {
    m.doc() = "The Mintor formula engine, compiled; use the mintor package.";
    // No call_guard is given, so pybind11 enters each method with the interpreter lock held. The
    // release that evaluate_many and values promise has to happen inside the C++ methods.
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
    // The formula and setup arguments are plain handles, which pybind11 passes on unconverted, so
    // their types are checked in C++ and not by the binding. The names are converted by
    // pybind11/stl.h into a fresh vector, and an element that is no string raises TypeError before
    // the constructor runs.
    py::class_<Formula>(m, "_Formula", "A formula compiled for the names of the columns it is lent.")
        .def(py::init<py::handle, const std::vector<std::string>&, py::handle>(), py::arg("formula"), py::arg("names"),
             py::arg("setup"))
        .def_property_readonly("compiled", &Formula::Compiled)
        .def_property_readonly("reason", &Formula::Reason)
        .def_property_readonly("failed_setup_line", &Formula::FailedSetupLine)
        .def_property_readonly("failed_setup_message", &Formula::FailedSetupMessage)
        .def_property_readonly("columns_read", &Formula::ColumnsRead)
        .def("run", &Formula::Run, py::arg("columns"), py::arg("rows"), py::arg("threads"), py::arg("texts"),
             py::arg("messages"), py::arg("notes"));
    // The columns are taken as array_t with c_style but without forcecast, so numpy converts only
    // what its safe casting rule allows: an integer array becomes doubles, a complex one raises
    // TypeError.
    m.def("_reference_rows", &mintor_py::ReferenceRows, py::arg("formula"), py::arg("names"), py::arg("columns"),
          py::arg("setup"), "For the tests: each row on a new engine, the slow, plain way.");
}
