// The core of Exp and Pow: e^z for a double-double z, as a double-double
// M in [0.99, 2) and a power of two 2^k, then its rounding to the final
// result (RoundScaled); a quick step first and a precise one for the
// arguments the quick one leaves.
//
// Tang's table-driven method. z = n ln(2)/128 + r with n the integer
// nearest z 128/ln 2, so |r| <= ln(2)/256 (1 + 2^-30) < 0.002709, and with
// n = 128 k + j (0 <= j < 128), e^z = 2^k 2^(j/128) e^r.
//
// Error of ExpCore's M against the exact e^z 2^-k, for |z| <= 746 and
// |z.lo| <= 2^-32:
// - r: n ExpStepHi and n ExpStepMid are exact (35-bit constants,
//   |n| < 2^18), z.hi minus the first is exact by Sterbenz's lemma and the
//   second is taken off by an exact FastTwoSum; n ExpStepLo (below 2^-64) rounds by
//   2^-117, the constants miss ln(2)/128 by 2^-136 (2^-119 times n): 2^-115
//   for a double z (ReduceExp). For a double-double z the small terms are
//   summed in doubles first, r within 2^-78 (see ReduceExp), which adds
//   2^-77 to M's error below: 2^-75.8 in all, which ExpCoreError still
//   covers with a factor of 3.4.
// - e^r - 1 = r + r^2/2 + r^3 (1/6 + r/24 + r^2/120 + r^3/720 + r^4/5040):
//   the series stops at r^7, leaving r^8/8! e^0.003 < 2^-83.5. r^2/2 is exact
//   from TwoSquare (with r.hi r.lo added, r.lo^2 left out: 2^-124); the tail
//   from r^3 on, |r^3/6| <= 2^-28.2, is evaluated in doubles with at most
//   5 roundings of 2^-53 relative: 2^-79.9.
// - 2^(j/128) (1 + p): the table is within 2^-106 relative; the product is
//   formed with TwoProduct of the high parts and 3 rounded low terms, each
//   at most 2^-27 in size: 2^-78.4, with the sums, for M < 2.
// Together the error is below 2^-76.6 for M in [0.99, 2); ExpCoreError,
// 2^-74, leaves a factor of 5.
//
// Both builds (double_double.h): the FMA build fuses products into the
// sums that follow them (MultiplyAdd), each a single rounding where the
// bounds here count two, and forms the exact products by fused operations,
// the same values; so every bound stated in this file holds for both.
#pragma once

#include <cmath>
#include <cstdint>

#include "common/double_double.h"
#include "exp_log/explog_tables.h"

namespace crmath::explog {
inline namespace CRMATH_PATH {

// e^z overflows beyond ln(2^1024 - 2^970) = 709.78271289338400 and rounds to
// zero below ln(2^-1075) = -745.13321910194111; past these bounds, with a
// margin, the result is certain without computing it (Exp, Pow). In between
// the core and the final rounding decide, overflow and underflow included.
constexpr double ExpOverflowBound = 710.0;
constexpr double ExpUnderflowBound = -746.0;

constexpr double ExpCoreError = 0x1p-74;
// The bounds on |lo| of the two steps' results (ScaledDoubleDouble), for
// the rounding test's margin (RoundScaled below): ExpCore's result is
// normalised, |lo| <= ulp(hi)/2 <= 2^-52 for hi < 2; ExpQuick's below
// 2^-16.9 (see ExpQuick).
constexpr double ExpCoreLowBound = 0x1p-52;
constexpr double ExpQuickLowBound = 0x1p-16;

struct ScaledDoubleDouble {
    double hi;  // in [0.99, 2)
    double lo;  // |lo| <= ulp(hi) from ExpCore, below 2^-16.9 from ExpQuick
    int k;      // the value is (hi + lo) 2^k
};

// e^r - 1 for |r| < 0.002709, as hi + lo with |lo| <= 2^-19 |hi|.
inline DoubleDouble ExpMinusOne(DoubleDouble r) {
    // Taylor coefficients 1/3! .. 1/7!, rounded: their rounding of 2^-53
    // relative is part of the tail's error above.
    constexpr double C3 = 1.0 / 6, C4 = 1.0 / 24, C5 = 1.0 / 120, C6 = 1.0 / 720, C7 = 1.0 / 5040;
    DoubleDouble square = TwoSquare(r.hi);
    // Estrin's scheme: pairs of terms side by side, for a short dependency chain.
    double r2 = square.hi;
    double series = MultiplyAdd(r2, MultiplyAdd(r2, C7, MultiplyAdd(r.hi, C6, C5)), MultiplyAdd(r.hi, C4, C3));
    double tail = r2 * r.hi * series;
    DoubleDouble head = FastTwoSum(r.hi, 0.5 * square.hi);
    double low = MultiplyAdd(r.hi, r.lo, MultiplyAdd(0.5, square.lo, r.lo)) + tail;
    return {head.hi, head.lo + low};
}

// The reduced argument r (|r| < 0.002709, |r.lo| <= 2^-61.8) and n = 128 k + j.
struct ExpReduction {
    DoubleDouble r;
    std::int32_t n;
};

// n, the integer nearest x 128/ln 2 (|n| < 2^17.1 for |x| <= 746), with
// the same n as an int32.
struct ExpStep {
    double n;
    std::int32_t index;
};

inline ExpStep NearestExpStep(double x) {
    // RoundToInteger, spelt out: n in the sum's low bits, negative ones in
    // two's complement.
    double shifted = x * ExpStepInverse + binary64::RoundingShift;
    auto index = static_cast<std::int32_t>(static_cast<std::uint32_t>(binary64::Bits(shifted)));
    return {shifted - binary64::RoundingShift, index};
}

// FastTwoSum adds a = z.hi - n ExpStepHi and a small term b exactly
// although a may be the smaller: it is exact whenever a can be written
// M 2^ea and b M' 2^eb with |M|, |M'| < 2^53 and ea >= eb (J.-M. Muller et
// al., Handbook of Floating-Point Arithmetic, 2nd ed., on Fast2Sum). Here
// n = 0 leaves b = 0 or a = z.hi above z.lo; otherwise |z.hi| >= 2^-8.6,
// so a is a multiple of 2^-61 (ExpStepHi is one of 2^-40), below 2^-8.5,
// and |b| < 2^-22.9 gives eb <= -23 - 53.
//
// x in [-746, 710]. Exp's argument is a single double, so r needs no
// renormalisation: r.lo is the FastTwoSum's error (at most ulp(r.hi)/2 <=
// 2^-62) plus n ExpStepLo (below 2^-65), rounded once (2^-115), and |r.lo|
// stays below 2^-61.8, which both steps below allow.
inline ExpReduction ReduceExp(double x) {
    ExpStep step = NearestExpStep(x);
    double n = step.n;
    DoubleDouble r = FastTwoSum(MultiplyAdd(-n, ExpStepHi, x), -(n * ExpStepMid));
    return {{r.hi, MultiplyAdd(-n, ExpStepLo, r.lo)}, step.index};
}

// z.hi in [-746, 710], |z.lo| <= 2^-23 and |z.lo| <= |z.hi|. z.hi -
// n ExpStepHi is exact, as above; the small terms z.lo - n ExpStepMid -
// n ExpStepLo, below 2^-22.9 in size (2^-26 while |z.lo| <= 2^-32), are
// summed in doubles, two roundings of at most 2^-77 each (2^-79), and a
// single FastTwoSum adds them to it exactly (see above): r within 2^-76 of
// z - n ln(2)/128 (2^-78 while |z.lo| <= 2^-32; with the constants'
// 2^-119), which adds 2^-75 at most to ExpQuick's error below. And
// |r| <= ln(2)/256 (1 + 2^-30) + 2^-23 < 0.002709 still.
inline ExpReduction ReduceExp(DoubleDouble z) {
    ExpStep step = NearestExpStep(z.hi);
    double n = step.n;
    double small = MultiplyAdd(-n, ExpStepLo, MultiplyAdd(-n, ExpStepMid, z.lo));
    return {FastTwoSum(MultiplyAdd(-n, ExpStepHi, z.hi), small), step.index};
}

// The quick first step, in doubles but for one exact sum: M = 2^(j/128)
// (1 + r + r^2 q(r)) with q the Taylor polynomial of (e^r - 1 - r)/r^2 to
// r^4 (the series stops at r^6: r^7/7! < 2^-72). Its error is dominated by
// the rounded product 2^(j/128) r.hi, below 2 0.00271 < 2^-7 in size and so
// rounded by at most 2^-61; r^2 q (below 2^-18.06 in size, 4 roundings:
// 2^-67.7 after the product by the table), the neglected r.hi r.lo
// (2^-69.5), the rounded products by the table's low part and the low sum
// (2^-67.3) bring the bound to 2^-60.95 for M < 2; ExpQuickError, 2^-60,
// leaves a factor of 1.9. It decides nearly every argument; the rest go on
// to ExpCore.
constexpr double ExpQuickError = 0x1p-60;

inline ScaledDoubleDouble ExpQuick(const ExpReduction& reduction) {
    constexpr double C3 = 1.0 / 6, C4 = 1.0 / 24, C5 = 1.0 / 120, C6 = 1.0 / 720;
    double r = reduction.r.hi;
    double r2 = r * r;
    double q = MultiplyAdd(r2, MultiplyAdd(r2, C6, MultiplyAdd(r, C5, C4)), MultiplyAdd(r, C3, 0.5));
    double low = MultiplyAdd(r2, q, reduction.r.lo);
    const DoubleDouble& t = ExpTable[reduction.n & (ExpTableSize - 1)];
    DoubleDouble m = FastTwoSum(t.hi, t.hi * r);
    // Left unnormalised, |lo| below 2^-16.9 (the terms of r^2 q and the
    // table's low part): the rounding test's margin, 2^-50 |lo| <= 2^-66.9,
    // covers the rounding of its ends' low sums at that size.
    return {m.hi, m.lo + MultiplyAdd(t.hi, low, MultiplyAdd(t.lo, r, t.lo)), reduction.n >> ExpTableBits};
}

inline ScaledDoubleDouble ExpCore(const ExpReduction& reduction) {
    DoubleDouble p = ExpMinusOne(reduction.r);
    const DoubleDouble& t = ExpTable[reduction.n & (ExpTableSize - 1)];
    DoubleDouble tp = TwoProduct(t.hi, p.hi);
    DoubleDouble m = FastTwoSum(t.hi, tp.hi);
    double low = m.lo + (MultiplyAdd(t.lo, p.hi, MultiplyAdd(t.hi, p.lo, tp.lo)) + t.lo);
    DoubleDouble result = FastTwoSum(m.hi, low);
    return {result.hi, result.lo, reduction.n >> ExpTableBits};
}

// The last step of Exp and Pow: rounding (hi + lo) 2^k to the nearest double
// once, on the grid of the final result, whether that result is normal,
// subnormal or overflows.
//
// The exact value v lies within err 2^k of (hi + lo) 2^k, with hi in
// [1/2, 2) and |lo| <= lowBound <= 2^-16: lo need not be normalised.
// Stores the double nearest v and returns true when every number of that
// interval rounds alike; false sends the caller to its accurate path.
//
// While v >= 2^-1022 the grid of doubles near v is that near hi + lo scaled
// by 2^k, so hi + lo is rounded unscaled and then scaled exactly, overflow
// included (an infinity exactly when the rounded value reaches 2^1024).
// The ends hi + (lo -+ e) are as RoundsSafely's (double_double.h), whose
// offset e = err + RoundingTestMargin (|lo| + err) covers the rounding of
// the ends' low sums; here e = err + RoundingTestMargin (lowBound + err),
// no smaller, which the compiler folds when err and lowBound are constants
// (Exp's steps).
// Below 2^-1022 the grid is 2^-1074 whatever v's size: adding c, the image
// of 2^-1022, brings hi + lo into [c, 2c), whose grid is the image of
// 2^-1074, so rounding the sum and taking c back off rounds v once on the
// subnormal grid.
inline bool RoundScaled(double hi, double lo, double err, double lowBound, int k, double& result) {
    using binary64::MinNormalExponent, binary64::PowerOfTwo, binary64::ScaleByPowerOfTwo;
    // With hi >= 1/2, every k above MinNormalExponent gives a normal v.
    double c = k > MinNormalExponent ? 0.0 : PowerOfTwo(MinNormalExponent - k);
    if (k > MinNormalExponent || hi + lo >= c) {
        double e = err + RoundingTestMargin * (lowBound + err);
        double low = hi + (lo - e);
        double high = hi + (lo + e);
        if (low != high) return false;
        result = ScaleByPowerOfTwo(low, k);
        return true;
    }
    DoubleDouble biased = TwoSum(c, hi);
    double low = biased.lo + lo;
    // The sum low is rounded itself, by at most 2^-53 |low|: LowSumRounding
    // covers it twice.
    constexpr double LowSumRounding = 0x1p-52;
    double rounded;
    if (!RoundsSafely(biased.hi, low, err + LowSumRounding * std::fabs(low), rounded)) return false;
    result = ScaleByPowerOfTwo(rounded - c, k);  // rounded - c is exact: rounded is in [c, 2c]
    return true;
}

}  // namespace CRMATH_PATH
}  // namespace crmath::explog
