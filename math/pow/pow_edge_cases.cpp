#include "fp_mode.h"

#include "pow/pow_edge_cases.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>

namespace crmath::explog {

Parity ClassifyInteger(double y) {
    constexpr int FractionBits = 52;
    constexpr int ExponentBias = 1023;
    std::uint64_t bits = std::bit_cast<std::uint64_t>(std::fabs(y));
    int exponent = static_cast<int>(bits >> FractionBits) - ExponentBias;
    if (exponent < 0) return y == 0.0 ? Parity::Even : Parity::NotInteger;
    if (exponent > FractionBits) return Parity::Even;  // |y| >= 2^53: the unit's bit is past the end
    // The bit of the unit sits FractionBits - exponent places up; for
    // exponent 0 it is the hidden bit, which the lowest bit of the biased
    // exponent 1023 happens to equal.
    int unitBit = FractionBits - exponent;
    std::uint64_t belowUnit = (std::uint64_t{1} << unitBit) - 1;
    if ((bits & belowUnit) != 0) return Parity::NotInteger;
    return ((bits >> unitBit) & 1) != 0 ? Parity::Odd : Parity::Even;
}

namespace {

constexpr double Infinity = std::numeric_limits<double>::infinity();

// x = +-inf, y finite and nonzero.
double InfiniteBase(double x, double y) {
    double magnitude = y > 0.0 ? Infinity : 0.0;
    return x < 0.0 && ClassifyInteger(y) == Parity::Odd ? -magnitude : magnitude;
}

// x = +-0, y finite and nonzero.
double ZeroBase(double x, double y) {
    bool odd = ClassifyInteger(y) == Parity::Odd;
    if (y < 0.0) return odd ? std::copysign(Infinity, x) : Infinity;
    return odd ? x : 0.0;
}

}  // namespace

bool SpecialPow(double x, double y, double& result) {
    if (y == 0.0 || x == 1.0) {
        result = 1.0;
    } else if (std::isnan(x) || std::isnan(y)) {
        result = x + y;
    } else if (std::isinf(y)) {
        double magnitude = std::fabs(x);
        result = magnitude == 1.0 ? 1.0 : (magnitude < 1.0) == (y > 0.0) ? 0.0 : Infinity;
    } else if (std::isinf(x)) {
        result = InfiniteBase(x, y);
    } else if (x == 0.0) {
        result = ZeroBase(x, y);
    } else if (x < 0.0 && ClassifyInteger(y) == Parity::NotInteger) {
        result = std::numeric_limits<double>::quiet_NaN();
    } else {
        return false;
    }
    return true;
}

}  // namespace crmath::explog
