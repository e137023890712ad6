// One engine for Python: its lines share variables, functions and modes.
#pragma once

#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>

#include <mutex>

#include "evaluator.h"

namespace mintor_py {
class Calculator {
public:
    pybind11::str Evaluate(pybind11::handle line);
    pybind11::list EvaluateMany(pybind11::handle lines);
    pybind11::array_t<double> Values(pybind11::handle lines);

    double Result();
    bool LastFailed();
    pybind11::str Message();
    // (kind, at, text, subject, function) for each note of the last line.
    pybind11::list Notes();
    std::size_t NotesNotKept();
    void Reset();
    // (name, kind) with kind "keyword", "variable" or "function".
    pybind11::list Names();

private:
    // The engine is used by one thread at a time. A thread that finds it
    // busy waits with the interpreter lock released, since the holder may
    // be running lines without it.
    std::unique_lock<std::mutex> Lock();

    Evaluator m_engine;
    std::mutex m_mutex;
};
}  // namespace mintor_py
