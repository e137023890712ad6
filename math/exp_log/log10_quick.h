// Log10's quick step: log10(x) from the logarithm's reduction (log_core.h)
// with tables and series scaled by 1/ln 10, so that no product by 1/ln 10
// waits for the logarithm on the way to the rounding test:
//     log10(x) = e log10 2 + log10(1/inverse) + K log1p(t),  K = 1/ln 10,
// with Log10Table holding the middle term as LogTable holds log(1/inverse)
// (less log10 2 above sqrt(2), e raised by one), and
//     K log1p(t) = K t + t^2 K q(t),
// q the Taylor polynomial of (log1p(t) - t)/t^2 to t^5 (Log1pQuick's), its
// coefficients times K rounded to doubles (Log10C2 ... Log10C7), K t exact
// by a TwoProduct with K's high part, beside the series.
//
// Error of K log1p(t), in units of K |t| (|t| <= 2^-9 + 2^-26): the series
// K q, within 2^-2 of -0.217, has its three last sums rounded by 2^-56
// each and the rounding of K/2 (Log10C2) is 2^-56 too, the rest below
// 2^-64: 2^-54 absolute, times t^2 <= 2^-9 |t|, 2^-61.8; t^2's rounding
// and, in the portable build, the product's, 2^-63 each (|t^2 K q| <=
// 2^-10 K |t|); the sum with the first-order terms rounds once, by 2^-63;
// the series' truncation 2^-66 (Log1pQuick's); the dropped t.lo t^2 and
// t.lo^2 terms 2^-71; the low products' roundings, K.lo t.lo and K's own
// 2^-109, together below 2^-103: 2^-60.56 in all (Log10Log1pQuickError).
// The normalised sum, times MaxTOverLog, bounds the error relative to
// log10(x), as K |t| <= 1.0102 |log10 x|.
//
// The combination errs as the logarithm's (log_core.h), each term scaled
// by K: e Log10Of2Hi + the table's high part is exact (multiples of 2^-43
// below 2^9); the FastTwoSum with K log1p(t) is exact (|head| >= 0.14 > |K
// t| unless e = 0; then head is 0 or within 2^-44 of K log(1/inverse),
// which is at least 1.99 K |t| and 2^-9 K (log_core.h), so above K log1p(t));
// the table's low part, within 2^-97, is 2^-85.8 relative to |log10 x|
// >= 2^-10 K where e = 0 and the entry is not zero; the three rounded low
// sums, below 2^-32.8 of |log10 x|, 2^-85.7 each; Log10Of2Lo's product
// rounds by 2^-97 |e| and Log10Of2Hi + Log10Of2Lo misses log10 2 by 2^-98
// |e|, where |log10 x| >= 0.14 |e|: below 2^-83 (Log10CombinationError),
// with a low part below 2^-32 of the high one (UnnormalisedLogLow).
//
// Both builds (double_double.h): the FMA build fuses products into the
// sums that follow them (MultiplyAdd), a single rounding where the bounds
// count two, and the exact products and sums stay exact.
#pragma once

#include "common/double_double.h"
#include "exp_log/explog_tables.h"
#include "exp_log/log_core.h"

namespace crmath::explog {
inline namespace CRMATH_PATH {

constexpr double Log10Log1pQuickError = 0x1.6ap-61;  // 2^-60.5, above 2^-60.56
constexpr double Log10CombinationError = 0x1p-83;

// log10(x) from its reduction, to MaxTOverLog Log10Log1pQuickError +
// Log10CombinationError, as hi + lo with |lo| <= UnnormalisedLogLow |hi|.
inline DoubleDouble Log10Quick(const LogReduction& reduction) {
    DoubleDouble t = reduction.t;
    double t2 = t.hi * t.hi;
    double q = MultiplyAdd(t2 * t2, MultiplyAdd(t.hi, Log10C7, Log10C6),
                           MultiplyAdd(t2, MultiplyAdd(t.hi, Log10C5, Log10C4), MultiplyAdd(t.hi, Log10C3, Log10C2)));
    DoubleDouble kt = TwoProduct(t.hi, InvLn10Hi);
    // K t.lo (1 - t.hi) and K.lo t.hi: the first-order terms left.
    double tLow = t.lo * InvLn10Hi;
    double low = MultiplyAdd(t.hi, InvLn10Lo, MultiplyAdd(-t.hi, tLow, tLow)) + kt.lo;
    DoubleDouble log1p = FastTwoSum(kt.hi, MultiplyAdd(t2, q, low));
    const DoubleDouble& entry = Log10Table[reduction.entry - LogTable];
    auto e = static_cast<double>(reduction.exponent);
    double head = MultiplyAdd(e, Log10Of2Hi, entry.hi);  // exact
    DoubleDouble sum = FastTwoSum(head, log1p.hi);       // exact
    return {sum.hi, sum.lo + (log1p.lo + MultiplyAdd(e, Log10Of2Lo, entry.lo))};
}

}  // namespace CRMATH_PATH
}  // namespace crmath::explog
