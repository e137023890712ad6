/*
 * Connects Python objects to a CompiledFormula. The constructor turns the formula and setup lines
 * into C++ strings and compiles them once. Run then borrows raw pointers into the caller's arrays
 * and hands them, with raw output buffers, to RunInterruptibly, which releases the interpreter
 * lock. Python objects are therefore built only before and after that call.
 */
#include "formula.h"

#include <pybind11/numpy.h>

#include <algorithm>
#include <cstdint>
#include <limits>

#include "interruptible_run.h"
#include "text.h"

namespace py = pybind11;

namespace mintor_py {
namespace {
using Column = py::array_t<double, py::array::c_style>;

std::vector<std::string> SetupLines(py::handle setup) {
    std::vector<std::string> lines;
    for (py::handle line : py::iter(py::reinterpret_borrow<py::object>(setup))) {
        lines.push_back(LineBytes(line, "a setup line"));
    }
    return lines;
}

// A py::list made with a size starts with null slots, so every index must be set before the list
// reaches Python; NoteList fills its lists under the same rule.
py::list TextList(const std::vector<std::string>& texts) {
    py::list list(texts.size());
    for (std::size_t i = 0; i < texts.size(); ++i) list[i] = TextOf(texts[i]);
    return list;
}

py::list NoteList(const std::vector<std::vector<RowNote>>& rows) {
    py::list list(rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        py::list notes(rows[i].size());
        for (std::size_t n = 0; n < rows[i].size(); ++n) {
            const RowNote& note = rows[i][n];
            notes[n] = py::make_tuple(py::str(std::string(NoteKindName(note.kind))), note.at, TextOf(note.text));
        }
        list[i] = std::move(notes);
    }
    return list;
}
}  // namespace

Formula::Formula(py::handle formula, const std::vector<std::string>& names, py::handle setup)
    : m_columnCount(names.size()) {
    const std::string line = LineBytes(formula, "formula");
    const std::vector<std::string> lines = SetupLines(setup);
    m_pFormula = std::make_unique<CompiledFormula>(line, names, lines);
}

py::str Formula::Reason() const { return TextOf(m_pFormula->Reason()); }
py::str Formula::FailedSetupMessage() const { return TextOf(m_pFormula->FailedSetupMessage()); }

py::tuple Formula::ColumnsRead() const {
    const std::span<const std::size_t> read = m_pFormula->ColumnsRead();
    py::tuple out(read.size());
    for (std::size_t i = 0; i < read.size(); ++i) out[i] = py::int_(read[i]);
    return out;
}

py::object Formula::Run(py::handle columns, py::ssize_t rowCount, std::size_t threads, bool texts, bool messages,
                        bool notes) const {
    // PyList_GET_SIZE and PyList_GET_ITEM check nothing themselves, so the type and the length
    // must be settled here, before the loop below indexes the list.
    if (!PyList_Check(columns.ptr()) || static_cast<std::size_t>(PyList_GET_SIZE(columns.ptr())) != m_columnCount) {
        throw py::value_error("one column is needed for each name");
    }
    // The list holds the arrays for as long as this runs; it is the caller's own.
    std::vector<const double*> pointers(m_columnCount);
    // A negative count stands at 0 until column 0 supplies its length; with no columns it stays 0
    // and the outputs are empty.
    std::size_t rows = rowCount < 0 ? 0 : static_cast<std::size_t>(rowCount);
    for (std::size_t c = 0; c < m_columnCount; ++c) {
        PyObject* item = PyList_GET_ITEM(columns.ptr(), static_cast<Py_ssize_t>(c));
        // check_ only tests the array and never converts it, so the pointers taken below refer to
        // the caller's own memory and no temporary has to be kept alive.
        if (!Column::check_(item)) return py::none();
        auto array = py::reinterpret_borrow<py::array>(item);
        if (array.ndim() != 1) return py::none();
        if (c == 0 && rowCount < 0) rows = static_cast<std::size_t>(array.shape(0));
        if (static_cast<std::size_t>(array.shape(0)) != rows) return py::none();
        pointers[c] = static_cast<const double*>(array.data());
    }

    py::array_t<double> values(static_cast<py::ssize_t>(rows));
    py::array_t<bool> failed(static_cast<py::ssize_t>(rows));
    // Rows are collected as C++ strings and notes because they are written while the interpreter
    // lock is released, when no Python object may be created.
    std::vector<std::string> textRows(texts ? rows : 0);
    std::vector<std::string> messageRows(messages ? rows : 0);
    std::vector<std::vector<RowNote>> noteRows(notes ? rows : 0);
    double* valueData = values.mutable_data();
    bool* failedData = failed.mutable_data();
    // The failed flags are written through a std::uint8_t pointer into a bool array, so row i
    // matches element i only if both types have the same size.
    static_assert(sizeof(bool) == sizeof(std::uint8_t));
    const RowOutcomes out{valueData, reinterpret_cast<std::uint8_t*>(failedData), texts ? textRows.data() : nullptr,
                          messages ? messageRows.data() : nullptr, notes ? noteRows.data() : nullptr};
    // Run never takes more threads than parts of its rows; any count above that is as good.
    const auto threadCount = static_cast<unsigned>(std::min<std::size_t>(threads, 1U << 16));
    // A raised signal leaves here as an exception, so partly filled arrays are never returned.
    RunInterruptibly(*m_pFormula, pointers, rows, out, threadCount);
    // Whatever the run left in a failed row's value is replaced, so callers see NaN there.
    for (std::size_t row = 0; row < rows; ++row) {
        if (failedData[row]) valueData[row] = std::numeric_limits<double>::quiet_NaN();
    }
    // The flags, not the row count, choose between list and None: texts asked for over 0 rows give
    // an empty list.
    return py::make_tuple(values, failed, texts ? py::object(TextList(textRows)) : py::none(),
                          messages ? py::object(TextList(messageRows)) : py::none(),
                          notes ? py::object(NoteList(noteRows)) : py::none());
}
}  // namespace mintor_py
