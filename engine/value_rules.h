// What the operators and functions do to values, where more than one
// operation of the machine is involved: shared by the machine's steps and
// by the compiled form's replay, so a row replayed gives the bits the
// machine gives.
#pragma once

#include <cmath>
#include <cstdint>

#include "opcode.h"

namespace value_rules {

// A comparison with a NaN operand counts as both "less" and "equal".
inline bool Less(double a, double b) { return std::isnan(a) || std::isnan(b) || a < b; }
inline bool Same(double a, double b) { return std::isnan(a) || std::isnan(b) || a == b; }

// The comparison operator code applied to a and b: 1 or 0.
inline double Compare(OpCode code, double a, double b) {
    bool result = code == '<'                ? Less(a, b)
                  : code == '>'              ? !Less(a, b) && !Same(a, b)
                  : code == op::LessEqual    ? Less(a, b) || Same(a, b)
                  : code == op::GreaterEqual ? !Less(a, b)
                  : code == op::Equal        ? Same(a, b)
                                             : !Same(a, b);
    return result ? 1.0 : 0.0;
}

// "%" of the two integers; no defined remainder gives missing, which the
// line's value check then fails.
inline double Remainder(std::int32_t a, std::int32_t b, double missing) {
    if (b == 0 || (a == INT32_MIN && b == -1)) return missing;
    return a % b;
}

// The count-down product of fak; it ends early once the product is
// infinite, since it stays infinite from there (and the counter stops
// moving from 2^64 up).
inline double CountDownProduct(double x) {
    double product = 1.0;
    for (double n = x; n > 0 && !std::isinf(product); n -= 1) product *= n;
    return product;
}

// The two conversions are not written as each other's inverse, and neither
// may be rewritten into the other's form: each one's roundings are part of
// every result. Into radians the angle is multiplied by pi first and then
// by the double nearest 1/180 (or 0.005, the double nearest 1/200), which
// is not the same as dividing by 180; out of radians it is multiplied by
// 180 (or 200) and then divided by pi. So an angle taken into radians and
// out again need not come back bit for bit.
inline constexpr double Pi = 3.141592653589793;
inline constexpr double DegreeFactor = 0.005555555555555556;  // the double nearest 1/180
inline constexpr double GonFactor = 0.005;

inline double ToRadians(std::int32_t angleMode, double x) {
    if (angleMode == op::Deg) return (Pi * x) * DegreeFactor;
    if (angleMode == op::Gon) return (Pi * x) * GonFactor;
    return x;
}

inline double FromRadians(std::int32_t angleMode, double r) {
    if (angleMode == op::Deg) return (r * 180.0) / Pi;
    if (angleMode == op::Gon) return (r * 200.0) / Pi;
    return r;
}

}  // namespace value_rules
