// pow in multi-precision arithmetic: exp(y log x), after the cases whose
// value is a dyadic rational are computed exactly. Those include every
// value exactly halfway between two doubles, where Ziv's loop could never
// decide.
#include "fp_mode.h"

#include <bit>
#include <cmath>
#include <cstdint>

#include "accurate/accurate.h"
#include "accurate/ziv.h"
#include "common/binary64.h"

namespace crmath::accurate {

namespace {

using std::uint64_t;

// A finite nonzero |v| == odd * 2^exponent.
struct OddPart {
    uint64_t odd;
    int exponent;
};

OddPart Decompose(double v) {
    binary64::IntegerSignificand s = binary64::DecomposeInteger(v);
    int zeros = std::countr_zero(s.m);
    return {s.m >> zeros, s.e + zeros};
}

BigFloat FromInteger(uint64_t m, int scale) {
    std::uint32_t wide[2] = {static_cast<std::uint32_t>(m), static_cast<std::uint32_t>(m >> 32)};
    return BigFloat::FromWide(wide, 2, scale, false, 2);
}

// Beyond this |y| an integral y log2 x puts 2^(y log2 x) far outside the
// doubles, which the general path decides.
constexpr double MaxExponentOfTwo = 4096;

// x = 2^e (e != 0): x^y = 2^(e y) is rational only for an integral e y.
bool ExactPowerOfTwo(int e, double y, BigFloat& value) {
    if (std::fabs(y) >= MaxExponentOfTwo) return false;
    OddPart p = Decompose(y);
    long long t = 0;
    if (p.exponent >= 0) {
        t = static_cast<long long>(p.odd << p.exponent) * e;
    } else {
        // |e| <= 1074 < 2^11: only up to 10 halvings can divide it.
        if (p.exponent < -10 || e % (1 << -p.exponent) != 0) return false;
        t = static_cast<long long>(p.odd) * (e / (1 << -p.exponent));
    }
    if (y < 0) t = -t;
    value = FromInteger(1, static_cast<int>(t));
    return true;
}

// x's odd part X >= 3. If x^y is rational, then (y = n / 2^k, n odd) x^n is
// a 2^k-th power, so x itself is one (n being odd) and x^(1/2^k) is a double
// reached by k exact square roots; with R >= 3 its odd part, x^y has the odd
// part R^n. Doubles and midpoints between them have odd parts below 2^54,
// so only R^n < 2^64 needs the exact value, and the other cases are
// irrational or far from a midpoint, which the general path decides. That
// needs y > 0 (a negative y leaves an odd denominator), y < 64 (R^n = X^y >=
// 3^y) and k <= 5 (R^(2^k) = X < 2^53).
bool ExactPowerOfOdd(double x, double y, BigFloat& value) {
    constexpr double MaxExponent = 64;
    constexpr int MaxRoots = 5;
    if (!(y > 0 && y <= MaxExponent)) return false;
    OddPart p = Decompose(y);
    if (p.exponent < -MaxRoots) return false;
    uint64_t n = p.exponent >= 0 ? p.odd << p.exponent : p.odd;
    double r = x;
    for (int k = 0; k < -p.exponent; ++k) {
        double s = std::sqrt(r);  // correctly rounded, so exact when the root is a double
        BigFloat s4 = BigFloat::FromDouble(s, 4);
        if (CompareMagnitude(s4 * s4, BigFloat::FromDouble(r, 4)) != 0) return false;
        r = s;
    }
    OddPart root = Decompose(r);
    uint64_t power = 1;
    for (uint64_t i = 0; i < n; ++i) {
        if (power > UINT64_MAX / root.odd) return false;
        power *= root.odd;
    }
    value = FromInteger(power, root.exponent * static_cast<int>(n));
    return true;
}

}  // namespace

// t = y log x carries log's 2^(12 - W) and the product's u = 2^(2 - W):
// below 2^(13 - W) relative, so below 746 * 2^(13 - W) < 2^(23 - W) absolute
// while |t| <= 746 (beyond, ExpKernel's stand-ins decide by range alone),
// which becomes a relative error of exp(t); with ExpKernel's own 2^(23 - W)
// the value is within 2^(25 - W).
bool PowOf(double x, double y, int limbs, BigFloat& value) {
    BigFloat t = BigFloat::FromDouble(y, limbs) * LogKernel(BigFloat::FromDouble(x, limbs));
    value = ExpKernel(t);
    return true;
}

double Pow(double x, double y) {
    if (!(x > 0) || !std::isfinite(x) || !std::isfinite(y)) return OutsideContract();
    if (y == 0 || x == 1) return 1.0;
    OddPart base = Decompose(x);
    BigFloat exact;
    bool isExact = base.odd == 1 ? ExactPowerOfTwo(base.exponent, y, exact) : ExactPowerOfOdd(x, y, exact);
    if (isExact) return exact.ToDouble();
    return RoundCorrectly([x, y](int limbs, BigFloat& value) { return PowOf(x, y, limbs, value); });
}

}  // namespace crmath::accurate
