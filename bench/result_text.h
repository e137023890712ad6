// Writes one double the way a line's result is shown in each output setting
// the corpus uses, with std::to_chars only. The floor and the peer libraries
// share it, so every contender pays for the same formatting.
#pragma once

#include <string_view>

enum class Shown { Decimal, Hex, Fixed3 };

struct ResultBuffer {
    char text[64];
};

// The text stays in the buffer; the view points into it.
std::string_view FormatResult(ResultBuffer& buffer, double value, Shown shown);
