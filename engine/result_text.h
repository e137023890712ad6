// A statement's value written as its result text in an output mode and with
// fixed decimals: the machine's result, and the compiled form's texts and
// user-function values. toInteger is how the value becomes the 32-bit
// integer the hexadecimal, binary and character modes show (the machine's
// takes a note when it wraps).
#pragma once

#include <charconv>
#include <cstdint>
#include <iterator>
#include <string>

#include "evaluator.h"
#include "number_chars.h"
#include "opcode.h"

namespace result_text {

// A whole number of up to 15 digits, other than zero (which may be -0),
// reads the same in the free format as an integer, and is much cheaper to
// write as one.
inline bool IsSmallWholeNumber(double value, std::int64_t& whole) {
    if (!(value > -1e15 && value < 1e15)) return false;
    whole = static_cast<std::int64_t>(value);
    return whole != 0 && static_cast<double>(whole) == value;
}

// By length, which appends directly; a pair of pointers would take the
// general way of replacing a range.
inline void AppendRange(std::string& out, const char* first, const char* last) {
    out.append(first, static_cast<std::size_t>(last - first));
}

inline void AppendPadded(std::string& out, const char* first, const char* last, std::ptrdiff_t width) {
    for (std::ptrdiff_t pad = width - (last - first); pad > 0; --pad) out.push_back(' ');
    AppendRange(out, first, last);
}

template <typename ToInteger>
void Append(std::string& out, double value, std::int32_t outputMode, std::int32_t fix, ToInteger toInteger) {
    char buffer[Evaluator::MaxNumberText];
    char* end = buffer;
    switch (outputMode) {
        case op::Hex:
            out.append("0x");
            end = std::to_chars(buffer, std::end(buffer), static_cast<std::uint32_t>(toInteger(value)), 16).ptr;
            AppendRange(out, buffer, end);
            return;
        case op::Bin:
            end = std::to_chars(buffer, std::end(buffer), static_cast<std::uint32_t>(toInteger(value)), 2).ptr;
            AppendRange(out, buffer, end);
            return;
        case op::Chr: {
            // Character, tab, hexadecimal code, tab, decimal code. A character
            // code of 0 ends the text there, so it stays empty.
            std::int32_t n = toInteger(value);
            char character = static_cast<char>(static_cast<std::uint32_t>(n) & 0xFF);
            if (character == '\0') return;
            out.push_back(character);
            out.append("\t0x");
            end = std::to_chars(buffer, std::end(buffer), static_cast<std::uint32_t>(n), 16).ptr;
            AppendPadded(out, buffer, end, 2);
            out.push_back('\t');
            end = std::to_chars(buffer, std::end(buffer), n).ptr;
            AppendPadded(out, buffer, end, 3);
            return;
        }
        default:
            std::int64_t whole;
            if (fix < 0 && IsSmallWholeNumber(value, whole))
                end = std::to_chars(buffer, std::end(buffer), whole).ptr;
            else if (fix < 0) end = number_chars::Write(buffer, std::end(buffer), value, std::chars_format::general, 16).ptr;
            else end = number_chars::Write(buffer, std::end(buffer), value, std::chars_format::fixed, fix).ptr;
            AppendRange(out, buffer, end);
            return;
    }
}

}  // namespace result_text
