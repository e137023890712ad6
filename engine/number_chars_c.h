// std::to_chars and std::from_chars for doubles, made from the C library's
// exact snprintf and strtod (number_chars.cpp): for a standard library
// without them, and for the tests that compare the two.
#pragma once

#include <charconv>
#include <system_error>

namespace number_chars::c_library {

// Fixed and general formats only; the text needs one byte of room beyond
// its end (the C library's terminating NUL), which the engine's buffers have.
std::to_chars_result Write(char* first, char* last, double value, std::chars_format format, int precision);
// The shortest text that reads back as value, fixed or scientific,
// whichever is shorter, fixed on a tie.
std::to_chars_result WriteShortest(char* first, char* last, double value);
// Decimal text only: digits with at most one point, an optional exponent.
std::from_chars_result Read(const char* first, const char* last, double& value);

}  // namespace number_chars::c_library
