// The integer rule: how a value becomes the 32-bit integer that "%", "&",
// "|", "^", "~", int, fract, fix= and the hexadecimal, binary and character
// modes work on.
//
// The value is truncated toward zero to 64 bits and the low 32 bits are
// kept, as a two's-complement integer; a NaN, or a magnitude of 2^63 or
// more, gives 0. Below 2^31 (SignedLimit) the whole part fits the integer,
// and below 2^32 (BitsLimit) the 32 bits show it, so a value from -2^31 up
// to the limit its operation takes converts as it is; any other value
// wraps, which the machine notes.
#pragma once

#include <cstdint>
#include <string>

namespace integer_rule {

inline constexpr double SignedLimit = 2147483648.0;
inline constexpr double BitsLimit = 4294967296.0;

// The value's whole part is the integer: it lies from -2^31 to below limit.
inline bool Fits(double value, double limit) { return value > -SignedLimit - 1.0 && value < limit; }

// The rule's integer of any value.
inline std::int32_t IntegerOf(double value) {
    if (!(value > -9223372036854775808.0 && value < 9223372036854775808.0)) return 0;
    return static_cast<std::int32_t>(
        static_cast<std::uint32_t>(static_cast<std::uint64_t>(static_cast<std::int64_t>(value))));
}

// The same for a value that Fits below either limit, without the range test.
inline std::int32_t FittingInteger(double value) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(static_cast<std::int64_t>(value)));
}

// The integer of value in decimal, as a note writes it.
inline std::string IntegerText(double value) { return std::to_string(IntegerOf(value)); }

}  // namespace integer_rule
