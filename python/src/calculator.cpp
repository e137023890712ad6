#include "calculator.h"

#include <limits>

#include "line_batch.h"
#include "text.h"

namespace py = pybind11;

namespace mintor_py {
std::unique_lock<std::mutex> Calculator::Lock() {
    std::unique_lock<std::mutex> lock(m_mutex, std::try_to_lock);
    if (!lock.owns_lock()) {
        py::gil_scoped_release released;
        lock.lock();
    }
    return lock;
}

// One line costs too little to be worth releasing the interpreter lock.
py::str Calculator::Evaluate(py::handle line) {
    std::string bytes = LineBytes(line);
    auto lock = Lock();
    return TextOf(m_engine.Evaluate(bytes));
}

py::list Calculator::EvaluateMany(py::handle lines) {
    LineBatch batch(lines);
    LineBatch texts;
    {
        py::gil_scoped_release released;
        std::lock_guard<std::mutex> lock(m_mutex);
        for (std::size_t i = 0; i < batch.Count(); ++i) texts.Append(m_engine.Evaluate(batch.Line(i)));
    }
    return texts.ToList();
}

py::array_t<double> Calculator::Values(py::handle lines) {
    LineBatch batch(lines);
    py::array_t<double> values(static_cast<py::ssize_t>(batch.Count()));
    double* out = values.mutable_data();
    {
        py::gil_scoped_release released;
        std::lock_guard<std::mutex> lock(m_mutex);
        for (std::size_t i = 0; i < batch.Count(); ++i) {
            m_engine.Evaluate(batch.Line(i));
            out[i] = m_engine.LastLineFailed() ? std::numeric_limits<double>::quiet_NaN() : m_engine.LastResult();
        }
    }
    return values;
}

double Calculator::Result() {
    auto lock = Lock();
    return m_engine.LastResult();
}

bool Calculator::LastFailed() {
    auto lock = Lock();
    return m_engine.LastLineFailed();
}

py::str Calculator::Message() {
    auto lock = Lock();
    return TextOf(m_engine.Message());
}

py::list Calculator::Notes() {
    auto lock = Lock();
    py::list out;
    for (const Note& note : m_engine.Notes()) {
        out.append(py::make_tuple(py::str(std::string(NoteKindName(note.kind))), note.at, TextOf(NoteText(note)),
                                  TextOf(note.subject), TextOf(note.function)));
    }
    return out;
}

std::size_t Calculator::NotesNotKept() {
    auto lock = Lock();
    return m_engine.NotesNotKept();
}

void Calculator::Reset() {
    auto lock = Lock();
    m_engine.Reset();
}

py::list Calculator::Names() {
    auto lock = Lock();
    py::list out;
    m_engine.ForEachName([&](std::string_view name, Evaluator::NameKind kind) {
        const char* kindName = kind == Evaluator::NameKind::Keyword    ? "keyword"
                               : kind == Evaluator::NameKind::Variable ? "variable"
                                                                       : "function";
        out.append(py::make_tuple(TextOf(name), kindName));
    });
    return out;
}
}  // namespace mintor_py
