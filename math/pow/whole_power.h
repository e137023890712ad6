// Pow's whole exponents from 2 to 64: the exponent classified once, then
// the powers that need no logarithm because every product of the binary
// powering is exact, so that the result is x^n itself, correctly rounded.
// Squares, cubes and pow(x, 4) of whole numbers are common in formulas, and
// they take the shortest way, IsSmallWholeBase and WholePower: plain
// multiplications, one test of the result.
#pragma once

#include <bit>
#include <cmath>
#include <limits>

#include "common/double_double.h"

namespace crmath {
inline namespace CRMATH_PATH {
namespace whole_power {

constexpr int MaxWholeExponent = 64;

// Whether y is a whole number from 2 to MaxWholeExponent, stored in n if
// so (a NaN fails the range test too).
inline bool IsWholeExponent(double y, int& n) {
    if (!(y >= 2.0 && y <= MaxWholeExponent)) return false;
    n = static_cast<int>(y);
    return static_cast<double>(n) == y;
}

// The bound below which whole numbers are doubles.
constexpr double ExactLimit = 0x1p53;

// Whether x is a whole number whose square (given) is below ExactLimit,
// stored in w if so. The square's test comes first: it bounds |x| below
// 2^26.5, within an int, and turns away NaNs and infinities.
inline bool IsSmallWholeBase(double x, double square, int& w) {
    if (!(square < ExactLimit)) return false;
    w = static_cast<int>(x);
    return static_cast<double>(w) == x;
}

// x^n for n >= 2 by binary powering, every product rounded: left to right
// over the bits of n below its leading one, a square for each and a
// product by x for each bit set.
//
// For a whole x every factor is a whole number, and so is every exact
// product; below ExactLimit each is a double, so the products are exact.
// Once an exact product reaches ExactLimit its rounding does too (2^53 is a
// double and rounding is monotonic), and every later one stays there, all
// factors being at least 1 in size (0 and +-1 give exact products
// throughout). So for a whole x the result is x^n exactly when its size is
// below ExactLimit, and at least ExactLimit otherwise; signs and signed
// zeros come out of the products as they do from the exact power.
inline double WholePower(double x, int n) {
    unsigned bits = static_cast<unsigned>(n);
    double power = x;
    for (int k = static_cast<int>(std::bit_width(bits)) - 2; k >= 0; --k) {
        power *= power;
        if (((bits >> k) & 1u) != 0) power *= x;
    }
    return power;
}

// p.hi when TwoProduct's or TwoSquare's p is exact: its low part is zero.
// Both are exact for factors below 2^995 in size and |p| >= 2^-969
// (double_double.h); a larger factor makes their split overflow, which gives
// a NaN low part, and a product below 2^-968 is refused, so either way the
// answer is "not exact".
inline bool IsExact(DoubleDouble p, double& product) {
    constexpr double LeastExactProduct = 0x1p-968;
    constexpr double Infinity = std::numeric_limits<double>::infinity();
    if (!(p.lo == 0.0) || !(std::fabs(p.hi) >= LeastExactProduct) || p.hi == Infinity) return false;
    product = p.hi;
    return true;
}

// x^n for any x and a whole n from 3 to MaxWholeExponent when every product
// of the binary powering is exact, each checked as it is formed: fractions
// and large bases with short results (pow(1.5, 3), pow(10, 22)) take this
// way; the first inexact product sends the caller on to the general path,
// so a result of more than 53 bits (pow(3, 40)) costs only the wasted
// products.
inline bool ExactWholePower(double x, int n, double& result) {
    double power = 1.0;
    double square = x;
    for (;;) {
        if ((n & 1) != 0 && !IsExact(TwoProduct(power, square), power)) return false;
        n >>= 1;
        if (n == 0) break;
        if (!IsExact(TwoSquare(square), square)) return false;
    }
    result = power;
    return true;
}

}  // namespace whole_power
}  // namespace CRMATH_PATH
}  // namespace crmath
