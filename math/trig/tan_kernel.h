// tan(q pi/2 + r) for a reduced argument as sin_cos_kernel.h takes it.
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
// Both builds (double_double.h): the FMA build fuses products into the
// sums that follow them (MultiplyAdd), each a single rounding where the
// bounds here count two, and the exact products and sums stay exact, the
// same values; so the bounds stated here hold for both.
#pragma once

#include "common/double_double.h"
#include "common/double_double_divide.h"
#include "trig/sin_cos_kernel.h"
#include "trig/trig_tables.h"

namespace crmath {
inline namespace CRMATH_PATH {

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
