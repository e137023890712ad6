// Reading a result text back as the double Eval returns.
#pragma once

#include <string_view>

namespace mintor {

// Exactly ReadDecimal(text), the engine's reader (the longest leading
// decimal number, correctly rounded), only quicker for the texts the engine
// writes for numbers: when the digits, without leading zeros, make an
// integer below 2^53 and the power of ten to apply is at most 22 either
// way, both the integer and the power are exact doubles, and one IEEE
// multiplication or division rounds their product or quotient correctly,
// so it is the same double. This takes in every integer up to 15 digits and
// every free-format result whose 16 digits stay below 2^53, such as 1/3's
// "0.3333333333333333", which the engine's reader takes the long way. Every
// other text goes to ReadDecimal.
double ReadResultText(std::string_view text);

}  // namespace mintor
