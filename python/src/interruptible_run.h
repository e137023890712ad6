// A compiled formula's rows run without the interpreter lock, yet stopped
// soon after Ctrl-C: Python acts on a signal only when the main thread runs
// Python code (or PyErr_CheckSignals), so a long run checks for one every
// few milliseconds.
#pragma once

#include <cstddef>
#include <span>

#include "compiled.h"

namespace mintor_py {
// Runs rows [0, rows) of formula on threads threads, the interpreter lock
// released; call with it held. Raises the signal handler's exception (a
// KeyboardInterrupt for Ctrl-C) once the rows begun have stopped.
void RunInterruptibly(const CompiledFormula& formula, std::span<const double* const> columns, std::size_t rows,
                      const RowOutcomes& out, unsigned threads);
}  // namespace mintor_py
