// The engine's one way to write and read doubles as text.
//
// Where the standard library has the floating-point forms of std::to_chars
// and std::from_chars, these are those functions. Where it lacks them (the
// WebAssembly toolchain's libc++), they are made from the C library's exact
// snprintf and strtod, so that every build writes and reads the same bytes.
// The choice follows the library's feature-test macro, not the platform.
#pragma once

#include <charconv>
#include <cstddef>
#include <system_error>

#include "number_chars_c.h"

#if defined(__cpp_lib_to_chars) && __cpp_lib_to_chars >= 201611L
#define MINTOR_STANDARD_DOUBLE_CHARS 1
#else
#define MINTOR_STANDARD_DOUBLE_CHARS 0
#endif

namespace number_chars {

#if MINTOR_STANDARD_DOUBLE_CHARS

// std::to_chars(first, last, value, format, precision).
inline std::to_chars_result Write(char* first, char* last, double value, std::chars_format format, int precision) {
    return std::to_chars(first, last, value, format, precision);
}
// std::to_chars(first, last, value): the shortest text that reads back as value.
inline std::to_chars_result WriteShortest(char* first, char* last, double value) {
    return std::to_chars(first, last, value);
}
// std::from_chars(first, last, value) for decimal text.
inline std::from_chars_result Read(const char* first, const char* last, double& value) {
    return std::from_chars(first, last, value);
}

#else

inline std::to_chars_result Write(char* first, char* last, double value, std::chars_format format, int precision) {
    return c_library::Write(first, last, value, format, precision);
}
inline std::to_chars_result WriteShortest(char* first, char* last, double value) {
    return c_library::WriteShortest(first, last, value);
}
inline std::from_chars_result Read(const char* first, const char* last, double& value) {
    return c_library::Read(first, last, value);
}

#endif

}  // namespace number_chars
