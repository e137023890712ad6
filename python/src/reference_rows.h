// The rows of a formula over columns the slow, plain way, for the tests to
// hold the compiled form against: each row on an engine of its own, made
// anew, given the setup lines, then the formula with the row's values lent.
#pragma once

#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>

#include <string>
#include <vector>

namespace mintor_py {
// (value, failed, text, message, notes) for each row; the value is the one
// "@" holds, the message the engine's last, notes as (kind, at, text).
pybind11::list ReferenceRows(pybind11::handle formula, const std::vector<std::string>& names,
                             const std::vector<pybind11::array_t<double, pybind11::array::c_style>>& columns,
                             pybind11::handle setup);
}  // namespace mintor_py
