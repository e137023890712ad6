// atan, asin and acos in multi-precision arithmetic, all through atan:
// argument halving, then its Taylor series. Error bounds are in units of
// u = 2^(2 - W), the relative error of one BigFloat operation.
#include "fp_mode.h"

#include <cmath>

#include "accurate/accurate.h"
#include "accurate/ziv.h"

namespace crmath::accurate {

namespace {

// Halving stops once the argument is below 2^-HalvedExponent = 1/4, where
// each series term gains at least 4 bits; from 1 that takes two steps (1,
// 0.414, 0.199). A square root and a quotient, done one bit at a time, cost
// more than the dozens of cheap series terms that further halvings would
// save.
constexpr int HalvedExponent = 2;

// The series stop once a term is below 2^-(W + 8) of the argument; the rest
// of an alternating series of decreasing terms is smaller still.
constexpr int SeriesGuardBits = 8;

// A bound far above what the series needs at 2048 bits (about 520 terms);
// it only guarantees that the loop ends.
constexpr std::uint32_t MaxSeriesDivisor = 4000;

// atan(a) for 0 < a <= 1. Halving, atan(a) = 2 atan(a / (1 + sqrt(1 + a^2))),
// keeps the relative error (the step's condition number is 1 / sqrt(1 + a^2)
// <= 1) and adds 5 u per step: at most 10 u. The series a - a^3/3 + ... then
// has a sum of absolute terms within 1.03 of the result (atanh(a) / atan(a)
// for a < 1/4), for at most 520 terms and truncations more. Below 600 u.
BigFloat AtanOfReduced(BigFloat a) {
    int n = a.Limbs();
    BigFloat one = BigFloat::FromDouble(1.0, n);
    int halvings = 0;
    while (a.Exponent() > -HalvedExponent) {
        a = a / (one + Sqrt(one + a * a));
        ++halvings;
    }
    BigFloat a2 = a * a;
    BigFloat power = a;
    BigFloat sum = a;
    int stop = a.Exponent() - 32 * n - SeriesGuardBits;
    for (std::uint32_t k = 3; k < MaxSeriesDivisor; k += 2) {
        power = (power * a2).Negated();
        BigFloat term = DivideSmall(power, k);
        if (term.IsZero() || term.Exponent() < stop) break;
        sum = sum + term;
    }
    return sum.Scaled(halvings);
}

}  // namespace

// atan(u) = sign(u) (pi/2 - atan(1/|u|)) for |u| > 1: the difference is at
// least pi/4 >= atan(1/|u|), so it at most doubles the relative error, and
// 1/|u| adds u: below 2 * 601 u + u < 2^11 u.
BigFloat AtanKernel(const BigFloat& u) {
    int n = u.Limbs();
    if (u.IsZero()) return u;
    BigFloat one = BigFloat::FromDouble(1.0, n);
    BigFloat a = u.Abs();
    BigFloat result = CompareMagnitude(a, one) > 0 ? PiOverTwo(n) - AtanOfReduced(one / a) : AtanOfReduced(a);
    return u.IsNegative() ? result.Negated() : result;
}

bool AtanOf(double x, int limbs, BigFloat& value) {
    value = AtanKernel(BigFloat::FromDouble(x, limbs));
    return true;
}

// asin(x) = atan(x / sqrt((1 - x)(1 + x))) for |x| < 1: the argument carries
// 1 - x, 1 + x, their product, the square root and the quotient, below 5 u,
// which atan's condition number (at most 1) keeps: below 2^12 u in all.
// asin(+-1) = +-pi/2.
bool AsinOf(double x, int limbs, BigFloat& value) {
    BigFloat one = BigFloat::FromDouble(1.0, limbs);
    BigFloat v = BigFloat::FromDouble(x, limbs);
    if (std::fabs(x) == 1) {
        value = x > 0 ? PiOverTwo(limbs) : PiOverTwo(limbs).Negated();
    } else {
        value = AtanKernel(v / Sqrt((one - v) * (one + v)));
    }
    return true;
}

// acos(x) = 2 atan(sqrt((1 - x) / (1 + x))) for -1 < x <= 1: no
// cancellation near 1, where the result is small, nor near -1, where it
// approaches pi; the argument carries below 5 u: below 2^12 u in all.
// acos(-1) = pi.
bool AcosOf(double x, int limbs, BigFloat& value) {
    BigFloat one = BigFloat::FromDouble(1.0, limbs);
    BigFloat v = BigFloat::FromDouble(x, limbs);
    if (x == -1) {
        value = PiOverTwo(limbs).Scaled(1);
    } else {
        value = AtanKernel(Sqrt((one - v) / (one + v))).Scaled(1);
    }
    return true;
}

double Atan(double x) {
    if (!std::isfinite(x)) return OutsideContract();
    if (x == 0) return x;
    return RoundCorrectly([x](int limbs, BigFloat& value) { return AtanOf(x, limbs, value); });
}

double Asin(double x) {
    if (!(std::fabs(x) <= 1)) return OutsideContract();
    if (x == 0) return x;
    return RoundCorrectly([x](int limbs, BigFloat& value) { return AsinOf(x, limbs, value); });
}

double Acos(double x) {
    if (!(std::fabs(x) <= 1)) return OutsideContract();
    return RoundCorrectly([x](int limbs, BigFloat& value) { return AcosOf(x, limbs, value); });
}

}  // namespace crmath::accurate
