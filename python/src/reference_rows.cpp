/*
 * Evaluates one formula for each row with no state carried from row to row. The formula and setup
 * lines become bytes once, before the loop; each row then runs them on a new engine, and the
 * value, texts and notes are copied into Python objects before that engine goes.
 */
#include "reference_rows.h"

#include "evaluator.h"
#include "text.h"

namespace py = pybind11;

namespace mintor_py {
py::list ReferenceRows(py::handle formula, const std::vector<std::string>& names,
                       const std::vector<py::array_t<double, py::array::c_style>>& columns, py::handle setup) {
    const std::string line = LineBytes(formula, "formula");
    std::vector<std::string> setupLines;
    for (py::handle setupLine : py::iter(py::reinterpret_borrow<py::object>(setup))) {
        setupLines.push_back(LineBytes(setupLine, "a setup line"));
    }
    if (names.size() != columns.size()) throw py::value_error("one name is needed for each column");
    // The first column sets the row count, and no columns give an empty list. A shorter later
    // column makes at(row) raise IndexError.
    const py::ssize_t rows = columns.empty() ? 0 : columns[0].shape(0);
    py::list out;
    for (py::ssize_t row = 0; row < rows; ++row) {
        Evaluator engine;
        for (const std::string& setupLine : setupLines) engine.Evaluate(setupLine);
        VariableTable lent;
        for (std::size_t c = 0; c < names.size(); ++c) lent.Set(names[c]) = columns[c].at(row);
        const std::string text(engine.Evaluate(line, &lent));
        py::list notes;
        for (const Note& note : engine.Notes()) {
            notes.append(
                py::make_tuple(py::str(std::string(NoteKindName(note.kind))), note.at, TextOf(NoteText(note))));
        }
        out.append(py::make_tuple(engine.LastResult(), engine.LastLineFailed(), TextOf(text), TextOf(engine.Message()),
                                  notes));
    }
    return out;
}
}  // namespace mintor_py
