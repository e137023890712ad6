// atan of a double, as a double-double with an error bound.
//
// atan y = atan c + atan(u), u = (y - c) / (1 + y c), with c a table point
// near y: for 0 <= y <= 1 the nearest c = i/128; for 1 < y < 2^8 the
// midpoint c of y's step, a 64th of its binade (a second table). Either way
// |u| <= 2^-8 (a hair more). Above 2^8, atan y = pi/2 - atan(1/y), 1/y <=
// 2^-8. Then atan(u) = u + u^3 P(u^2) with the Taylor polynomial P to u^8
// (the dropped terms are below u^10/11 < 2^-83 relatively).
//
// Error, relative to atan(y): y - c and 1 + y c are formed with absolute
// errors below 3u^2 (1 + y), which move u by less than 6u^2 y and so the
// result by 6u^2 of it; the quotient u is within 20u^2 (24u^2 for y > 1, see
// DivideByReciprocal), the table 2^-107,
// the sum of the low parts 2u^2; the truncation 2^-83: in all below 2^-83
// atan(y). The correction u^3 P(u^2) in plain doubles: u.hi^2 is within 3u
// of u^2 (u.lo neglected), the product by u.hi within 2u, the Horner
// scheme within 2u, the last product u and the final sum 2u: 10u of
// |u|^3/3, which the bound takes from this evaluation's u (3.5u |u.hi|^3,
// u.hi within 2u of u). For y <= 1, as |u| <= 1.0001 atan(y) (for i = 0,
// y = u; otherwise y >= 2^-8 >= |u|), that is at most 3.4u 2^-16 < 2^-67.2
// of atan(y), and usually much less. For y > 1 the correction is evaluated
// at the quotient's first estimate instead, which the division forms early
// (7u |e|^3, PlusAtanOfQuotient), and atan y >= pi/4 makes the bound
// below 2^-73.5, with pi/2's 2^-107 and the sum's 3u^2 of pi/2 (2^-104).
//
// Both builds (double_double.h): the FMA build fuses products into the
// sums that follow them (MultiplyAdd), each a single rounding where the
// bounds here count two, and the exact products and sums stay exact, the
// same values; so the bounds stated here hold for both.
#pragma once

#include <cmath>
#include <cstdint>

#include "common/double_double.h"
#include "common/double_double_divide.h"
#include "common/pi.h"
#include "inverse_trig/inverse_trig_tables.h"

namespace crmath {
inline namespace CRMATH_PATH {
namespace detail {

// Taylor coefficients of (atan u - u) / u^3, each the double nearest it.
constexpr double A3 = -1.0 / 3.0;
constexpr double A5 = 1.0 / 5.0;
constexpr double A7 = -1.0 / 7.0;
constexpr double A9 = 1.0 / 9.0;

// a - c b for double-doubles a, b and c = i/128 in [0, 1] (8 significant
// bits at most), with an absolute error below 3u^2 (|a| + |b|): c b.hi and
// a.hi - c b.hi are exact by TwoProductShort and TwoSum, the rest are low
// parts summed in doubles.
inline DoubleDouble MinusScaled(DoubleDouble a, double c, DoubleDouble b) {
    DoubleDouble p = TwoProductShort(c, b.hi);
    DoubleDouble s = TwoSum(a.hi, -p.hi);
    return TwoSum(s.hi, MultiplyAdd(-c, b.lo, (s.lo - p.lo) + a.lo));
}

// a + c b for double-doubles a, b >= 0 and 0 <= c <= 1, likewise.
inline DoubleDouble PlusScaled(DoubleDouble a, double c, DoubleDouble b) {
    DoubleDouble p = TwoProductShort(c, b.hi);
    DoubleDouble s = TwoSum(a.hi, p.hi);
    return FastTwoSum(s.hi, MultiplyAdd(c, b.lo, (s.lo + p.lo) + a.lo));
}

// Bounds on the correction's error, in units of |t|^3 for the t it is
// evaluated at: at u.hi, 3.5u (above); at the quotient's first estimate
// x r, 7u (PlusAtanOfQuotient).
constexpr double CorrectionAtHigh = 0x1.cp-52;
constexpr double CorrectionAtEstimate = 0x1.cp-51;
static_assert(CorrectionAtHigh >= 3.5 * binary64::UnitRoundoff && CorrectionAtEstimate >= 7 * binary64::UnitRoundoff);
// The rest, 2^-83 of |v|, taken of |sum.hi| >= |v| / 1.0001.
constexpr double AtanOtherError = 0x1.0007p-83;
static_assert(AtanOtherError >= 0x1p-83 * 1.0001);
// pi/2 - t for atan above 2^8: pi/2's 2^-107 and the sum's 3u^2 of pi/2.
constexpr double HalfPiMinusAtanError = 0x1p-104;

// base + atan(u) = base + u + t^3 P(t^2) for |u| <= 2^-8 (a hair more) and
// base = 0 or |base| >= 2^-7 > |u|, the correction evaluated at t = u.hi
// or at an estimate of u, with the bound above: correctionBound |t|^3 for
// the correction and 2^-83 |v| (of |sum.hi| >= |v| / 1.0001) for the rest.
inline BoundedValue PlusAtanOfSmall(DoubleDouble base, DoubleDouble u, double t, double correctionBound) {
    double q = t * t;
    double correction = t * q * MultiplyAdd(q, MultiplyAdd(q, MultiplyAdd(q, A9, A7), A5), A3);
    DoubleDouble sum = FastTwoSum(base.hi, u.hi);  // exact, as |u| < |base|
    DoubleDouble v = FastTwoSum(sum.hi, ((sum.lo + u.lo) + base.lo) + correction);
    double error = correctionBound * std::fabs(t) * q + AtanOtherError * std::fabs(sum.hi);
    return {v, error};
}

// base + atan(x / y) for a reciprocal r within 3.01u of 1/y (see
// DivideByReciprocal), with the correction evaluated at the quotient's
// first estimate e = x r, beside the rest of the division instead of after
// it. e is within (1 + 3.01u)(1 + u) - 1 < 4.02u of x / y, and so within
// 4.03u of the double-double quotient U (24u^2 of x / y). As the
// correction g(t) = atan t - t has |g'(t)| = t^2 / (1 + t^2) <= t^2, g(e)
// is within 4.04u |U|^3 of g(U); its evaluation at e rounds e^2 (u), the
// product by e (u), the Horner scheme (2u), the last product (u) and the
// final sum (2u): 7u of |e|^3/3. In all below 6.4u |e|^3 < 7u |e|^3.
inline BoundedValue PlusAtanOfQuotient(DoubleDouble base, double x, DoubleDouble y, double reciprocal) {
    DoubleDouble u = DivideByReciprocal({x, 0.0}, y, reciprocal);
    return PlusAtanOfSmall(base, u, x * reciprocal, CorrectionAtEstimate);
}

// atan y for 0 <= y <= 1 from the table point c = i/128 nearest y.
inline BoundedValue AtanKernel(double y) {
    int i = static_cast<int>(y * inverse_trig::AtanStep + 0.5);
    double c = i * (1.0 / inverse_trig::AtanStep);
    DoubleDouble u = Divide(MinusScaled({y, 0.0}, c, {1.0, 0.0}), PlusScaled({1.0, 0.0}, c, {y, 0.0}));
    return PlusAtanOfSmall(inverse_trig::AtanTable[i], u, u.hi, CorrectionAtHigh);
}

// Above this, atan x = pi/2 - atan(1/x) with 1/x <= 2^-8 small enough for
// the series alone; below it, the table of points above 1.
constexpr double AtanAboveOneTableLimit = 0x1p8;

// atan x for 1 < x < 2^8 from the point c of AtanAboveOneTable in x's step:
// atan x = atan c + atan((x - c) / (1 + x c)). c has 8 significant bits,
// x - c is exact (Sterbenz's lemma: c is in x's binade), x c is exact by
// TwoProductShort, and |u| <= (2^(e-7)) / (1 + 4^e) <= 2^-8. x c > 1, so
// 1 + x c is s.hi + s.lo exactly by FastTwoSum.
//
// The FMA build forms the quotient's remainder (x - c) - (1 + x c) t, t
// = (x - c) r, by two fused operations, s.hi t and then the rounded
// s.lo + p.lo (2u^2 of 1 + x c) times t, instead of Multiply and two sums:
// t is within 4.02u of u, so the first remainder is below 6.03u |x - c|
// and rounds by 6.03u^2 of it, the second by 4.03u^2; the correction's
// product by r (3.01u) and its rounding add 12.1u^2 and 4.03u^2 of u:
// within 30u^2 of u in all, where the bound above counts 24u^2, a change
// of 2^-103 of u and far below the 2^-83 it leaves for them.
//
// The bound is a constant (AtanAboveOneTableError): the correction's 7u
// |t|^3 with |t| <= 2^-8 (1 + 2^-50) and 2^-83 of |sum.hi| < pi/2, at
// most 2^-74.2 of atan x >= pi/4, which the rounding test seldom needs
// tighter; so no bound is formed at run time.
// The result is normalised, |lo| <= 2^-53 |hi| < 2^-53 1.5708, so the
// rounding test's offset is a constant too (RoundsWithOffset).
constexpr double AtanAboveOneTableError = CorrectionAtEstimate * 0x1.0001p-24 + AtanOtherError * 1.5708;
constexpr double AtanAboveOneTableOffset =
    AtanAboveOneTableError + RoundingTestMargin * (0x1p-53 * 1.5708 + AtanAboveOneTableError);

inline DoubleDouble AtanByTableAboveOne(double x) {
    // The exponent less its bias, and the top 6 of the 52 fraction bits
    // (bits 46 to 51), x's step in its binade.
    constexpr int StepShift = binary64::FractionBits - 6;
    std::uint64_t bits = binary64::Bits(x);
    auto e = static_cast<unsigned>(binary64::UnbiasedExponent(bits));  // 0 <= e < 8
    auto m = static_cast<unsigned>((bits >> StepShift) & 63);
    // c = 2^e (1 + (m + 1/2)/64): x's top 6 fraction bits and a one after.
    double c =
        binary64::FromBits((bits & ~((std::uint64_t{1} << StepShift) - 1)) | (std::uint64_t{1} << (StepShift - 1)));
    DoubleDouble p = TwoProductShort(c, x);
    DoubleDouble s = FastTwoSum(p.hi, 1.0);
    // The denominator's first sum is within 2u of it (|s.lo + p.lo| <=
    // u (s.hi + p.hi)), so its reciprocal is within 3.01u of the exact one.
    double reciprocal = 1.0 / s.hi;
    double numerator = x - c;
    double estimate = numerator * reciprocal;
    DoubleDouble u;
    if constexpr (Fused) {
        double remainder = MultiplyAdd(-(s.lo + p.lo), estimate, MultiplyAdd(-s.hi, estimate, numerator));
        u = {estimate, remainder * reciprocal};
    } else {
        u = DivideByReciprocal({numerator, 0.0}, FastTwoSum(s.hi, s.lo + p.lo), reciprocal);
    }
    const DoubleDouble& base = inverse_trig::AtanAboveOneTable[e * inverse_trig::AtanBinadePoints + m];
    return PlusAtanOfSmall(base, u, estimate, CorrectionAtEstimate).v;
}

}  // namespace detail

// atan y for 0 <= y <= 1, with its error bound; at most 2^-67.1 of it.
inline BoundedValue AtanOfAtMostOne(double y) { return detail::AtanKernel(y); }

// atan y for 1 < y < 2^8, rounded to the nearest double when the rounding
// test decides it; false otherwise.
inline bool AtanAboveOneRounds(double y, double& result) {
    using namespace detail;
    DoubleDouble v = AtanByTableAboveOne(y);
    return RoundsWithOffset(v.hi, v.lo, AtanAboveOneTableOffset, result);
}

// atan y for 1 < y <= 2^60 (1/y must be a normal double-double quotient),
// with its error bound; at most 2^-73.5 of it.
inline BoundedValue AtanOfAboveOne(double y) {
    using namespace detail;
    if (y < AtanAboveOneTableLimit) return {AtanByTableAboveOne(y), AtanAboveOneTableError};
    BoundedValue t = PlusAtanOfQuotient({0.0, 0.0}, 1.0, {y, 0.0}, 1.0 / y);
    return {SubtractSmaller(HalfPi, t.v), t.error + HalfPiMinusAtanError};
}

}  // namespace CRMATH_PATH
}  // namespace crmath
