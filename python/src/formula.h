// A formula compiled once for the names of the columns it is lent, then run
// over the rows of such columns as often as a caller likes.
#pragma once

#include <pybind11/pybind11.h>

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "compiled.h"

namespace mintor_py {
class Formula {
public:
    // Runs the setup lines and compiles the formula for the column names
    // (which the Python layer has checked).
    Formula(pybind11::handle formula, const std::vector<std::string>& names, pybind11::handle setup);

    bool Compiled() const { return m_pFormula->Compiled(); }
    pybind11::str Reason() const;
    std::size_t FailedSetupLine() const { return m_pFormula->FailedSetupLine(); }
    pybind11::str FailedSetupMessage() const;
    // Indices into the names, of the columns the formula reads.
    pybind11::tuple ColumnsRead() const;

    // Evaluates rows rows of columns (rows < 0: as many as the first column
    // has, 0 without columns), one contiguous 1-D float64 array for each
    // name, in the names' order. Returns (values, failed, texts,
    // messages, notes), each None that was not asked for (values NaN where
    // a row failed; notes a list of (kind, at, text) for each row), or None
    // when a column is no such array of rows values, for the caller to
    // convert.
    pybind11::object Run(pybind11::handle columns, pybind11::ssize_t rows, std::size_t threads, bool texts,
                         bool messages, bool notes) const;

private:
    std::size_t m_columnCount;
    std::unique_ptr<CompiledFormula> m_pFormula;
};
}  // namespace mintor_py
