// Bits of the constants that the accurate paths and the reduction of large
// trigonometric arguments need, far beyond double precision.
//
// Each array holds the first 32 * Words bits after the binary point of a
// constant in [0.5, 1), 32 bits to a word, most significant word first,
// truncated: the constant c is sum(Words[i] * 2^(-32 (i + 1))) + d with
// 0 <= d < 2^(-32 Words). 3072 bits reduce any double argument of the
// trigonometric functions (whose exponent is at most 1023) and still leave
// about 2000 bits for the reduced argument.
#pragma once

#include <cstdint>

namespace crmath::constants {

constexpr int Words = 96;

extern const std::uint32_t TwoOverPi[Words];     // 2/pi
extern const std::uint32_t PiOverFour[Words];    // pi/4
extern const std::uint32_t Ln2[Words];           // ln 2
extern const std::uint32_t Ln10OverFour[Words];  // ln(10)/4

}  // namespace crmath::constants
