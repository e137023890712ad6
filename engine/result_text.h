// A statement's value written as its result text in an output mode and with
// fixed decimals: the machine's result, and the compiled form's texts and
// user-function values. toInteger is how the value becomes the 32-bit
// integer the hexadecimal, binary and character modes show (the machine's
// takes a note when it wraps).
#pragma once

#include <cstdint>
#include <string>

namespace result_text {

// How a value becomes the integer the hexadecimal, binary and character
// modes show, with what it needs.
using ToInteger = std::int32_t (*)(double value, void* context);

// Appends value's result text to out.
void Append(std::string& out, double value, std::int32_t outputMode, std::int32_t fix, ToInteger toInteger,
            void* context);

// integer_rule::IntegerOf, as a ToInteger.
std::int32_t PlainInteger(double value, void* context);

}  // namespace result_text
