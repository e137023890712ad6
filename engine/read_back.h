// A user function's value: its body's result text, written in the output
// mode with the fixed decimals, read back as a number (ReadDecimal). For the
// compiled form, which gives every row that value without the text where
// that is exact.
#pragma once

#include <cstdint>
#include <string>

// text is the caller's room for the result text, where it is written: kept
// by the caller, it stops allocating once it has grown.
double ReadBack(double value, std::int32_t outputMode, std::int32_t fix, std::string& text);
