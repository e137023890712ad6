// Lines between Python and the engine, which works in Latin-1 bytes.
#pragma once

#include <pybind11/pybind11.h>

#include <string>
#include <string_view>

namespace mintor_py {
// The line's bytes: a str whose characters all have a Latin-1 form, or
// bytes. Raises TypeError for any other type and ValueError for a NUL or a
// character beyond Latin-1. what names the argument in the messages.
std::string LineBytes(pybind11::handle line, const char* what = "line");
// Appends the line's bytes to out, for many lines kept end to end.
void AppendLineBytes(pybind11::handle line, std::string& out, const char* what = "line");
// Engine text as a str, each byte the character of that Latin-1 code.
pybind11::str TextOf(std::string_view text);
}  // namespace mintor_py
