// The core of Log, Log10 and Pow: log(x) for a positive finite x as a
// double-double, and the rounding test of Log and Log10 (RoundsSafelyRelative).
//
// x = 2^e m with m in [1, 2); i = round(256 (m - 1)) picks the table point
// c = 1 + i/256 and its inverse (1/c to 26 significant bits), and
//     log(x) = e ln 2 + log(1/inverse) + log1p(t),  t = m inverse - 1,
// with t exact as a double-double and |t| <= 2^-9 + 2^-26 (the bounds below
// hold for that |t|). For the points above sqrt(2) the table holds
// log(1/inverse) - ln 2 and e is raised by one, so that log(x) near 1 is
// never a difference of nearly equal terms: then e = 0 and either c = 1 or
// c = 2 with a zero table entry (log(x) = log1p(t), t = x - 1 exactly), or
// |log(1/inverse)| >= 2^-9 >= 1.99 |t|, so that |log x| >= 0.99 |t|.
//
// Error: the sum e Ln2Hi (exact, 42-bit constant) + the table's high part
// is exact, both being multiples of 2^-42 below 2^10; the table's low part
// (below 2^-43) is within 2^-97 of the rest, 2^-87 relative to
// |log x| >= 2^-10 where e = 0 and the entry is not zero (|log x| >=
// |entry| - |log1p(t)| >= 2^-9 (1 - 1/1.99)), less elsewhere; log1p(t) is
// added by an exact FastTwoSum and 3 rounded low terms (below
// 2^-33 |log x|, the table's low part where e = 0): 2^-84.4 relative;
// e Ln2Lo rounds by 2^-85 and
// Ln2Hi + Ln2Lo misses ln 2 by 2^-96, times |e| <= 1075, where
// |log x| >= 0.34: 2^-83 relative, LogCombinationError. The error of
// log1p(t) is the polynomial's, stated with each below relative to |t|, and
// since |t| <= 1.0102 |log x| (MaxTOverLog; |log x| >= 0.99 |t|, above) it
// adds at most that factor times it to log x.
//
// Both builds (double_double.h): the FMA build fuses products into the
// sums that follow them (MultiplyAdd), each a single rounding where the
// bounds here count two, and the exact products and the exact sums stay
// exact, the same values; so every bound stated in this file holds for
// both.
#pragma once

#include <cstdint>

#include "common/double_double.h"
#include "exp_log/explog_tables.h"

namespace crmath::explog {
inline namespace CRMATH_PATH {

// The combination's relative error, and the factor that takes an error
// relative to |t| to one relative to |log x| (see above).
constexpr double LogCombinationError = 0x1p-83;
constexpr double MaxTOverLog = 1.0102;  // 1/0.99, rounded up

struct LogReduction {
    int exponent;  // e, raised by one for the halved points
    const LogEntry* entry;
    DoubleDouble t;  // m inverse - 1, exactly
};

// x positive and finite (subnormal included).
inline LogReduction ReduceLog(double x) {
    using binary64::FractionBits, binary64::FractionMask;
    constexpr int IndexShift = FractionBits - LogTableBits;
    int exponent = -binary64::ExponentBias;
    std::uint64_t bits = binary64::Bits(x);
    if (bits <= FractionMask) {  // subnormal: scale into the normal range
        bits = binary64::Bits(x * 0x1p52);
        exponent -= FractionBits;
    }
    exponent += static_cast<int>(bits >> FractionBits);
    std::uint64_t fraction = bits & FractionMask;
    // Adding half a step before the shift rounds to the nearest point.
    auto i = static_cast<int>((fraction + (std::uint64_t{1} << (IndexShift - 1))) >> IndexShift);
    double m = binary64::FromBits(fraction | binary64::OneBits);
    const LogEntry& entry = LogTable[i];
    // The FMA build: m inverse = p + e exactly (TwoProduct), p within
    // 2^-8 of 1 so that p - 1 is exact (Sterbenz), a multiple of 2^-53
    // below 1, and e, below ulp(p)/2 <= 2^-53, a multiple of 2^-79 (m of
    // 2^-52, the inverse of 2^-27): FastTwoSum adds them exactly (see
    // below, ea = -53 >= eb). Its result is RN(t) and t - RN(t), as the
    // portable build's, so every later value is the same in both.
    if constexpr (Fused) {
        DoubleDouble product = TwoProduct(m, entry.inverse);
        DoubleDouble t = FastTwoSum(product.hi - 1.0, product.lo);
        return {exponent + (i >= LogHalvedFrom ? 1 : 0), &entry, t};
    }
    // m = high + low with high of 27 significant bits and low of 26 (below
    // 2^-26): both products by the 26-bit inverse are exact, high inverse is
    // within 2^-8 of 1 so taking 1 off is exact too (Sterbenz), and
    // FastTwoSum adds the two exactly although a may be the smaller: it is
    // exact whenever a can be written M 2^ea and b M' 2^eb with |M|, |M'|
    // < 2^53 and ea >= eb (J.-M. Muller et al., Handbook of Floating-Point
    // Arithmetic, 2nd ed., on Fast2Sum). Here a = high inverse - 1 is a
    // multiple of 2^-53 (high of 2^-26, the inverse, in [1/2, 1], of 2^-27)
    // below 2^-8, M < 2^45, and b = low inverse, below 2^-26, has
    // eb <= -27 - 52.
    constexpr std::uint64_t LowBits = (std::uint64_t{1} << 26) - 1;
    double high = binary64::FromBits(binary64::Bits(m) & ~LowBits);
    DoubleDouble t = FastTwoSum(MultiplyAdd(high, entry.inverse, -1.0), (m - high) * entry.inverse);
    return {exponent + (i >= LogHalvedFrom ? 1 : 0), &entry, t};
}

// e ln 2 + the table entry + log1p(t), as a double-double whose low part
// may reach 2^-33 of the high one (where e = 0 the table's low part, below
// 2^-43, with |log x| >= 2^-10; otherwise e Ln2Lo, up to 2^-44.1 |e| with
// |log x| >= 0.347 |e|): Pow's quick step multiplies it by y at once and
// so need not wait for the normalisation, nor Log's quick rounding test.
constexpr double UnnormalisedLogLow = 0x1p-32;

inline DoubleDouble CombineLogUnnormalised(const LogReduction& reduction, DoubleDouble log1p) {
    auto e = static_cast<double>(reduction.exponent);
    // Exact: both terms are multiples of 2^-42 below 2^10 in size.
    double head = MultiplyAdd(e, Ln2Hi, reduction.entry->logHi);
    // |head| >= 0.69 - 0.35 > |log1p| unless e = 0, and then |logHi| >=
    // |log1p| unless logHi = 0 (see above): the FastTwoSum is exact.
    DoubleDouble sum = FastTwoSum(head, log1p.hi);
    return {sum.hi, sum.lo + (log1p.lo + MultiplyAdd(e, Ln2Lo, reduction.entry->logLo))};
}

// The same, normalised.
inline DoubleDouble CombineLog(const LogReduction& reduction, DoubleDouble log1p) {
    DoubleDouble sum = CombineLogUnnormalised(reduction, log1p);
    return FastTwoSum(sum.hi, sum.lo);
}

// log1p(t) to 2^-60.9 |t| (Log1pQuickError), the quick first step of Log, Log10 and Pow:
// t + t^2 q(t), q the Taylor polynomial of (log1p(t) - t)/t^2 to t^5 (the
// series stops at t^7, leaving below |t|^8/8 (1 + 2|t|) <= 2^-66 |t|), in
// doubles. q, near -1/2, errs by 2^-52.9 relative (its three last sums
// round by 2^-55 each, the rest is smaller), t^2 and the product round by
// 2^-53 each: t^2 q, at most 2^-10 |t| in size, errs by 2^-52.4 t^2 <=
// 2^-61.4 |t|; its sum with the first-order terms of t.lo rounds once, by
// 2^-63 |t|: 2^-60.94 |t| in all. The sum is normalised so that
// CombineLog's low sums round at the size of an ulp.
constexpr double Log1pQuickError = 0x1.13p-61;  // 2^-60.9, rounded up

inline DoubleDouble Log1pQuick(DoubleDouble t) {
    constexpr double C3 = 1.0 / 3, C4 = -1.0 / 4, C5 = 1.0 / 5, C6 = -1.0 / 6, C7 = 1.0 / 7;
    double t2 = t.hi * t.hi;
    double q = MultiplyAdd(t2 * t2, MultiplyAdd(t.hi, C7, C6),
                           MultiplyAdd(t2, MultiplyAdd(t.hi, C5, C4), MultiplyAdd(t.hi, C3, -0.5)));
    return FastTwoSum(t.hi, MultiplyAdd(t2, q, MultiplyAdd(-t.hi, t.lo, t.lo)));
}

// log1p(t) to 2^-70.3 |t| (Log1pPreciseError), the second step of Log and Log10 and the
// first of Pow:
// t - t^2/2 + t^3 (1/3 - t/4 + ... - t^5/8), with t^2/2 exact from TwoSquare
// and the rest in doubles. The series stops at t^8: |t|^8/9 < 2^-75.1
// relative; the tail, at most |t|^3/3 (2^-18.5 |t|), carries 5 roundings and
// 1/3's own (2^-50.8 relative): 2^-70.4 relative to t; the cross terms of
// t.lo are kept to first order (t.lo^2 and t.lo t^3 are below 2^-106).
constexpr double Log1pPreciseError = 0x1.a0p-71;  // 2^-70.3, rounded up

inline DoubleDouble Log1pPrecise(DoubleDouble t) {
    constexpr double C3 = 1.0 / 3, C4 = -1.0 / 4, C5 = 1.0 / 5, C6 = -1.0 / 6, C7 = 1.0 / 7, C8 = -1.0 / 8;
    DoubleDouble square = TwoSquare(t.hi);
    // Estrin's scheme: pairs of terms side by side, for a short dependency chain.
    double t2 = square.hi, t4 = square.hi * square.hi;
    double series = MultiplyAdd(t4, MultiplyAdd(t.hi, C8, C7),
                                MultiplyAdd(t2, MultiplyAdd(t.hi, C6, C5), MultiplyAdd(t.hi, C4, C3)));
    double tail = t.hi * t2 * series;
    DoubleDouble head = FastTwoSum(t.hi, -0.5 * square.hi);
    // d/dt of -t^2/2 + t^3/3 is -t + t^2: the first-order terms of t.lo.
    double low = MultiplyAdd(-0.5, square.lo, MultiplyAdd(square.hi, t.lo, MultiplyAdd(-t.hi, t.lo, t.lo))) + tail;
    return {head.hi, head.lo + low};
}

// log1p(t) to 2^-78 |t| (Log1pVeryPreciseError), for Pow, whose exponent y log(x) carries the
// logarithm's error times |y log x| <= 746, and the third step of Log and
// Log10: as Log1pPrecise, with t^3/3 formed
// exactly enough (TwoSquare of t, TwoProduct of t by 1/3 as a
// double-double, TwoProduct of the two, the neglected low products below
// 2^-104 relative) and the doubles' tail starting at -t^4/4 (2^-29 |t|,
// 5 roundings: 2^-79.7 relative); the series stops at t^9, leaving
// |t|^9/10 < 2^-84.3 relative; the low sums round by at most 2^-80.
constexpr double Log1pVeryPreciseError = 0x1p-78;

inline DoubleDouble Log1pVeryPrecise(DoubleDouble t) {
    constexpr double C4 = -1.0 / 4, C5 = 1.0 / 5, C6 = -1.0 / 6, C7 = 1.0 / 7, C8 = -1.0 / 8, C9 = 1.0 / 9;
    // t^2 and t/3 side by side, then their product: a shorter chain than
    // ((t^2) t)/3.
    DoubleDouble square = TwoSquare(t.hi);
    DoubleDouble tThird = TwoProduct(t.hi, ThirdHi);
    tThird.lo = MultiplyAdd(t.hi, ThirdLo, tThird.lo);
    DoubleDouble third = TwoProduct(square.hi, tThird.hi);
    double thirdLow = third.lo + MultiplyAdd(square.lo, tThird.hi, square.hi * tThird.lo);
    double t2 = square.hi, t4 = square.hi * square.hi;
    double series = MultiplyAdd(t4, MultiplyAdd(t.hi, C9, C8),
                                MultiplyAdd(t2, MultiplyAdd(t.hi, C7, C6), MultiplyAdd(t.hi, C5, C4)));
    double tail = t4 * series;
    DoubleDouble head = FastTwoSum(t.hi, -0.5 * square.hi);
    DoubleDouble next = FastTwoSum(head.hi, third.hi);
    double low = MultiplyAdd(-0.5, square.lo, MultiplyAdd(square.hi, t.lo, MultiplyAdd(-t.hi, t.lo, t.lo)));
    low = head.lo + next.lo + (low + (thirdLow + tail));
    return {next.hi, low};
}

// The rounding test of Log and Log10, for a result known to a relative
// error, with its margins folded into one constant factor of hi.
//
// The exact value v lies within relError |v| of hi + lo, relError <= 2^-40,
// where |lo| <= lowRatio |hi| with lowRatio <= 2^-30 (2^-53 when hi + lo
// is normalised). Stores the double nearest v and returns true when every
// number of that interval rounds alike, as RoundsSafely does, whose end
// offset e must reach maxError + RoundingTestMargin (|lo| + maxError) to cover the
// rounding of the ends' low sums. Here
// maxError = relError |v| <= relError (1 + 2^-29.9) |hi| (|v| <=
// |hi| (1 + lowRatio) / (1 - relError)) and 2^-50 |lo| <= 2^-50 lowRatio |hi|,
// so e = |hi| (relError (1 + 2^-28) + 2^-49 lowRatio) is enough, with room for
// the rounding of that product and of the factor itself (2^-53 relative
// each). Both bounds are meant to be constants, so that the factor is
// folded at compile time. The offset is taken as hi times the factor, with
// hi's sign: the two ends only trade places where it is negative, and the
// test, whether they round alike, is the same (no |hi| at run time).
inline bool RoundsSafelyRelative(double hi, double lo, double relError, double lowRatio, double& result) {
    constexpr double Margin = 1.0 + 0x1p-28;
    constexpr double LowPartMargin = 2 * RoundingTestMargin;
    double e = hi * (relError * Margin + LowPartMargin * lowRatio);
    double low = hi + (lo - e);
    double high = hi + (lo + e);
    if (low != high) return false;
    result = low;
    return true;
}

// The bound lowRatio of a normalised double-double: |lo| <= ulp(hi)/2.
constexpr double NormalisedLow = 0x1p-53;

}  // namespace CRMATH_PATH
}  // namespace crmath::explog
