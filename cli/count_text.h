// A count written in decimal digits, for messages and JSON.
#pragma once

#include <charconv>
#include <cstddef>
#include <string>

inline void AppendCount(std::string& out, std::size_t count) {
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, count).ptr;
    out.append(digits, end);
}
