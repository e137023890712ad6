// The trigonometric kernels: sin and cos of q pi/2 + r, then tan (below).
//
// sin(q pi/2 + r) for a reduced argument |r| <= pi/4 + 2^-30 and any
// quadrant q: sin and cos share one table lookup. r = r.hi + r.lo with
// |r.lo| <= ulp(r.hi) + 2^-61, as the reduction leaves it.
//
// With a = i/256 the table point nearest |r| and |r| = a + t, |t| <= 2^-9
// (1.01 allowing for |r| a hair over pi/4):
//   sin(a + t) = sin a + cos a t + sin a (cos t - 1) + cos a (sin t - t),
//   cos(a + t) = cos a - sin a t + cos a (cos t - 1) - sin a (sin t - t),
// that is base + slope t + base (cos t - 1) + slope (sin t - t) with
// (base, slope) = (sin a, cos a) or (cos a, -sin a). The two small
// corrections come from their Taylor polynomials in plain doubles.
//
// Error of the result v, for sin (cos is like it, v >= 0.7), bounded by
// BoundedValue::error from this evaluation's own base and t:
// - base (cos t - 1): t^2 = t.hi^2 + t.hi (2 t.lo) has error 2u, the
//   polynomial u more, the product by base.hi and the neglected base.lo 2u,
//   the sums that gather the low parts 2u: 7u |base| t^2/2 < 4u |base| t2;
// - slope (sin t - t): 6u of |t|^3/6 and the product by slope.hi u: 7u/6
//   |slope| |t|^3 < 1.25u |t| t2;
// - the rest relatively, with |base| <= 2|v| (for i >= 1, |r| >= a/2, so
//   sin a <= 2 sin |r|) and |slope t| <= |v|: the table's 2^-107 relative;
//   slope t as the exact product of the high parts plus the two rounded
//   cross terms, within 2u^2 of it, and u 2^-61 |slope| <= 2^-105 |v| more
//   for i >= 1 (|v| >= 2^-9) where t.lo exceeds ulp(t.hi) (for i = 0 the
//   cross term is exact, slope being 1 or 0); the polynomials' truncation,
//   t^8/8! <= 2^-87 of |base| and t^9/9! < 2^-90 |t|: below 2^-85 |v|.
// These three parts are SinCosBaseError, SinCosSlopeError and
// SinCosTableError below. Its largest value, at i = 1 where |base| t^2
// reaches 2^-18 |v|, is 2^-66.8 |v|; for most arguments it is several bits
// smaller, and so is the chance that the rounding test fails.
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
#include "trig/trig_tables.h"

namespace crmath {
inline namespace CRMATH_PATH {

// |r| = a + t with the two small corrections at t.
struct SinCosArgument {
    const double* row;  // the table's row for a
    double tHi;
    double tLo;
    double t2;               // t^2, within 2u
    double sinMinusT;        // sin t - t
    double cosMinusOne;      // cos t - 1
    std::uint64_t negative;  // 1 when r < 0
};

namespace detail {

// Taylor coefficients, each the double nearest it: -1/3!, 1/5!, -1/7! of
// (sin t - t) / t^3, and -1/2, 1/4!, -1/6! of (cos t - 1) / t^2, both as
// polynomials in t^2.
constexpr double S3 = -1.0 / 6.0;
constexpr double S5 = 1.0 / 120.0;
constexpr double S7 = -1.0 / 5040.0;
constexpr double C2 = -0.5;
constexpr double C4 = 1.0 / 24.0;
constexpr double C6 = -1.0 / 720.0;

// 1 and -1, to give a value a sign by an exact product.
constexpr double Signs[2] = {1.0, -1.0};

// The bounds above: 4u of |base| t2, 1.25u of |t| t2, and 2^-85 of |v|.
constexpr double SinCosBaseError = 0x1p-51;
constexpr double SinCosSlopeError = 0x1.4p-53;
static_assert(SinCosBaseError == 4 * binary64::UnitRoundoff && SinCosSlopeError == 1.25 * binary64::UnitRoundoff);
constexpr double SinCosTableError = 0x1p-85;
// |v| <= SumMargin |sum.hi|, as |lo| <= 2^-17 |v|.
constexpr double SumMargin = 1.0001;

}  // namespace detail

// |r| = a + t with a = i/256 the table point nearest |r|.
struct TablePoint {
    unsigned i;
    double t;
    double tLo;              // the low part of |r|
    double t2;               // t^2, within 2u
    std::uint64_t negative;  // 1 when r < 0
};

inline TablePoint NearestTablePoint(DoubleDouble r) {
    using namespace detail;
    std::uint64_t negative = binary64::SignBitValue(r.hi);
    double hi = std::fabs(r.hi);
    double lo = binary64::FlipSign(r.lo, negative << 63);
    // hi * 256 rounded to the nearest integer i <= 201, read from the low 8
    // bits of the sum.
    binary64::NearestInteger n = binary64::RoundToInteger(hi * trig::SinCosStep);
    auto i = static_cast<unsigned>(n.bits & 0xff);
    double a = n.value * (1.0 / trig::SinCosStep);
    // Exact: for i >= 1, hi >= 2^-9 is a multiple of its ulp <= 2^-61, as
    // is a, and |hi - a| <= hi.
    double t = hi - a;
    return {i, t, lo, MultiplyAdd(t, 2.0 * lo, t * t), negative};
}

inline SinCosArgument PrepareSinCos(DoubleDouble r) {
    using namespace detail;
    TablePoint p = NearestTablePoint(r);
    double t4 = p.t2 * p.t2;
    double sinMinusT = p.t * p.t2 * MultiplyAdd(t4, S7, MultiplyAdd(p.t2, S5, S3));
    double cosMinusOne = MultiplyAdd(t4, MultiplyAdd(p.t2, C6, C4), p.t2 * C2);
    return {trig::SinCosTable[p.i], p.t, p.tLo, p.t2, sinMinusT, cosMinusOne, p.negative};
}

// sin(quadrant pi/2 + r): sin r, cos r, -sin r, -cos r for quadrant mod 4,
// with a bound on its error that includes extraRelativeError relative to
// it (the caller's own, such as the reduction's). The result's sign is
// given to base and slope as they are loaded, off the path that waits for t.
inline BoundedValue SinOfQuadrant(const SinCosArgument& p, unsigned quadrant, double extraRelativeError) {
    using namespace detail;
    unsigned odd = quadrant & 1u;
    // Negative for quadrants 2 and 3, and for sin (even quadrants) of r < 0;
    // the slope -sin a of cos is negative once more.
    auto flip = static_cast<unsigned>(((quadrant >> 1) ^ (p.negative & (odd ^ 1u))) & 1u);
    double baseSign = Signs[flip];
    double slopeSign = Signs[flip ^ odd];
    const double* base = p.row + 2 * odd;
    const double* slope = p.row + 2 - 2 * odd;
    const double* slopeHalves = p.row + 6 - 2 * odd;
    double baseHi = baseSign * base[0];
    double slopeHi = slopeSign * slope[0];
    DoubleDouble product = TwoProductSplit(slopeHi, slopeSign * slopeHalves[0], slopeSign * slopeHalves[1], p.tHi);
    double cross = MultiplyAdd(slopeSign * slope[1], p.tHi, slopeHi * p.tLo);
    // Exact: |slope t| <= 2^-9 is below |base| (>= 2^-8), or base is zero.
    DoubleDouble sum = FastTwoSum(baseHi, product.hi);
    double corrections = MultiplyAdd(slopeHi, p.sinMinusT, baseHi * p.cosMinusOne);
    double lo = (((sum.lo + product.lo) + cross) + baseSign * base[1]) + corrections;
    // The bounds above, the last with the caller's relative error, both of
    // |sum.hi| >= |v| / SumMargin, which is known before v.
    double relative = (SinCosTableError + extraRelativeError) * SumMargin;
    double error =
        (SinCosBaseError * base[0] + SinCosSlopeError * std::fabs(p.tHi)) * p.t2 + relative * std::fabs(sum.hi);
    return {FastTwoSum(sum.hi, lo), error};
}

// tan(q pi/2 + r) for a reduced argument as the sine and cosine above take it.
//
// With a = i/256 the table point nearest |r| and |r| = a + t, |t| <= 2^-9
// (1.01), tan(a + t) = (tan a + tan t) / (1 - tan a tan t), and -cot of it
// the inverse quotient negated; tan t = t + (tan t - t) with the Taylor
// polynomial t^3 (1/3 + 2/15 t^2 + 17/315 t^4), whose dropped terms are
// below 0.022 t^9 < 2^-77 |t|.
//
// Error of the numerator, relative to it: the correction's 6u of |t|^3/3,
// at most 2u t^2 <= 2^-70 of t (i = 0) or 2u 2^-27 = 2^-79 against
// tan a - |tan t| >= 2^-9 (i >= 1): below 2^-70; the sums of the low
// parts, u (2^-28.6 + 2u |num|) < 2^-72.5; the table 2^-107. Of the
// denominator, within 2^-9 of 1: the rounded cross terms, u 2^-28, and the
// correction's error times tan a <= 1: below 2^-78. The quotient 20u^2. In
// all below 2^-69.5: TanKernelError.
//
// The two builds differ as for the sine and cosine (top of this file).

constexpr double TanKernelError = 0x1.6a09e667f3bcdp-70;  // 2^-69.5

namespace detail {

// Taylor coefficients of (tan t - t) / t^3, each the double nearest it:
// 1/3, 2/15, 17/315.
constexpr double T3 = 1.0 / 3.0;
constexpr double T5 = 2.0 / 15.0;
constexpr double T7 = 17.0 / 315.0;

}  // namespace detail

inline DoubleDouble TanOfQuadrant(DoubleDouble r, unsigned quadrant) {
    using namespace detail;
    TablePoint p = NearestTablePoint(r);
    const double* row = trig::TanTable[p.i];
    // tan t = t + tanLo, tanLo = t.lo + (tan t - t).
    double tanLo = MultiplyAdd(p.t * p.t2, MultiplyAdd(p.t2, MultiplyAdd(p.t2, T7, T5), T3), p.tLo);
    // tan a + tan t; exact first sum: |t| <= 2^-9 < tan a, or tan a = 0.
    DoubleDouble s = FastTwoSum(row[0], p.t);
    DoubleDouble numerator = FastTwoSum(s.hi, (s.lo + row[1]) + tanLo);
    // 1 - tan a tan t, within 2^-9 of 1.
    DoubleDouble product = TwoProductSplit(row[0], row[2], row[3], p.t);
    double productLo = product.lo + MultiplyAdd(row[1], p.t, row[0] * tanLo);
    DoubleDouble d = FastTwoSum(1.0, -product.hi);
    DoubleDouble denominator = FastTwoSum(d.hi, d.lo - productLo);
    // tan is odd, and so is -cot: the sign of r and an odd quadrant each
    // negate the result.
    unsigned odd = quadrant & 1u;
    DoubleDouble v = odd ? Divide(denominator, numerator) : Divide(numerator, denominator);
    std::uint64_t flip = ((p.negative ^ odd) & 1u) << 63;
    return {binary64::FlipSign(v.hi, flip), binary64::FlipSign(v.lo, flip)};
}

}  // namespace CRMATH_PATH
}  // namespace crmath
