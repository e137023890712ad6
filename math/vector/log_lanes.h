// Log's quick step on lanes (log_core.h's ReduceLog in its FMA build,
// Log1pQuick, CombineLogUnnormalised and RoundsSafelyRelative), for Log
// and Pow, and Log's precise and very precise steps (Log1pPrecise,
// Log1pVeryPrecise, CombineLog) for the lanes its quick step leaves. The
// lanes of positive normal arguments are reduced here; the others (zeros,
// subnormals, negative numbers, infinities, NaNs) are left to the scalar
// path.
#pragma once

#include <cstdint>

#include "exp_log/log_core.h"
#include "vector/lanes.h"

namespace crmath {
inline namespace CRMATH_PATH {
namespace lanes {

struct LogReduction {
    D exponent;  // e as a double, raised by one for the halved points
    D logHi;     // the table entry's parts
    D logLo;
    DD t;  // m inverse - 1, exactly
};

// Whether each lane holds a positive normal double (Log's Common).
inline I PositiveNormal(D x) { return (x >= 0x1p-1022) & (x < __builtin_inf()); }

// ReduceLog for a positive normal x (any bits elsewhere: the table index
// stays within the table whatever they are).
inline LogReduction ReduceLog(D x) {
    using binary64::FractionBits, binary64::FractionMask;
    constexpr int IndexShift = FractionBits - explog::LogTableBits;
    U bits = Bits(x);
    I exponent = AsMask(bits >> FractionBits) - binary64::ExponentBias;
    U fraction = bits & FractionMask;
    U i = (fraction + (std::uint64_t{1} << (IndexShift - 1))) >> IndexShift;
    D m = FromBits(fraction | binary64::OneBits);
    // Entry i's three doubles at 3i, 3i + 1 and 3i + 2, read as two pairs.
    static_assert(sizeof(explog::LogEntry) == 3 * sizeof(double));
    const double* table = &explog::LogTable[0].inverse;
    U i3 = i + (i << 1);
    D inverse, logHi, logHiAgain, logLo;
    Lanes::LoadPairs(table, i3, inverse, logHi);
    // The same offsets from the next double: one extraction of them.
    Lanes::LoadPairs(table + 1, i3, logHiAgain, logLo);
    DD product = TwoProduct(m, inverse);
    DD t = FastTwoSum(product.hi - 1.0, product.lo);
    // The comparison's true is -1: subtracting it adds one.
    exponent -= AsMask(i) >= explog::LogHalvedFrom;
    return {ToDouble(exponent), logHi, logLo, t};
}

inline DD Log1pQuick(DD t) {
    constexpr double C3 = 1.0 / 3, C4 = -1.0 / 4, C5 = 1.0 / 5, C6 = -1.0 / 6, C7 = 1.0 / 7;
    D t2 = t.hi * t.hi;
    D q = MultiplyAdd(t2 * t2, MultiplyAdd(t.hi, Splat(C7), Splat(C6)),
                      MultiplyAdd(t2, MultiplyAdd(t.hi, Splat(C5), Splat(C4)),
                                  MultiplyAdd(t.hi, Splat(C3), Splat(-0.5))));
    return FastTwoSum(t.hi, MultiplyAdd(t2, q, MultiplyAdd(-t.hi, t.lo, t.lo)));
}

inline DD CombineLogUnnormalised(const LogReduction& reduction, DD log1p) {
    D e = reduction.exponent;
    D head = MultiplyAdd(e, Splat(explog::Ln2Hi), reduction.logHi);
    DD sum = FastTwoSum(head, log1p.hi);
    return {sum.hi, sum.lo + (log1p.lo + MultiplyAdd(e, Splat(explog::Ln2Lo), reduction.logLo))};
}

// RoundsSafelyRelative with its factor folded: the rounded result and the
// lanes that round alike.
inline I RoundsSafelyRelative(DD v, double relError, double lowRatio, D& result) {
    constexpr double Margin = 1.0 + 0x1p-28;
    constexpr double LowPartMargin = 2 * RoundingTestMargin;
    D e = v.hi * (relError * Margin + LowPartMargin * lowRatio);
    D low = v.hi + (v.lo - e);
    D high = v.hi + (v.lo + e);
    result = low;
    return low == high;
}

// log1p(t) as log_core.h's Log1pPrecise.
inline DD Log1pPrecise(DD t) {
    constexpr double C3 = 1.0 / 3, C4 = -1.0 / 4, C5 = 1.0 / 5, C6 = -1.0 / 6, C7 = 1.0 / 7, C8 = -1.0 / 8;
    DD square = TwoProduct(t.hi, t.hi);
    D t2 = square.hi, t4 = square.hi * square.hi;
    D series =
        MultiplyAdd(t4, MultiplyAdd(t.hi, Splat(C8), Splat(C7)),
                    MultiplyAdd(t2, MultiplyAdd(t.hi, Splat(C6), Splat(C5)), MultiplyAdd(t.hi, Splat(C4), Splat(C3))));
    D tail = t.hi * t2 * series;
    DD head = FastTwoSum(t.hi, -0.5 * square.hi);
    D low = MultiplyAdd(Splat(-0.5), square.lo, MultiplyAdd(square.hi, t.lo, MultiplyAdd(-t.hi, t.lo, t.lo))) + tail;
    return {head.hi, head.lo + low};
}

// log1p(t) as log_core.h's Log1pVeryPrecise.
inline DD Log1pVeryPrecise(DD t) {
    constexpr double C4 = -1.0 / 4, C5 = 1.0 / 5, C6 = -1.0 / 6, C7 = 1.0 / 7, C8 = -1.0 / 8, C9 = 1.0 / 9;
    DD square = TwoProduct(t.hi, t.hi);
    DD tThird = TwoProduct(t.hi, Splat(explog::ThirdHi));
    tThird.lo = MultiplyAdd(t.hi, Splat(explog::ThirdLo), tThird.lo);
    DD third = TwoProduct(square.hi, tThird.hi);
    D thirdLow = third.lo + MultiplyAdd(square.lo, tThird.hi, square.hi * tThird.lo);
    D t2 = square.hi, t4 = square.hi * square.hi;
    D series =
        MultiplyAdd(t4, MultiplyAdd(t.hi, Splat(C9), Splat(C8)),
                    MultiplyAdd(t2, MultiplyAdd(t.hi, Splat(C7), Splat(C6)), MultiplyAdd(t.hi, Splat(C5), Splat(C4))));
    D tail = t4 * series;
    DD head = FastTwoSum(t.hi, -0.5 * square.hi);
    DD next = FastTwoSum(head.hi, third.hi);
    D low = MultiplyAdd(Splat(-0.5), square.lo, MultiplyAdd(square.hi, t.lo, MultiplyAdd(-t.hi, t.lo, t.lo)));
    low = head.lo + next.lo + (low + (thirdLow + tail));
    return {next.hi, low};
}

// Log on lanes: the lanes decided, their results in result. LogQuickError
// is log.cpp's bound on the quick step.
inline unsigned Log(D x, D& result) {
    constexpr double LogQuickError = 0x1p-60;
    static_assert(explog::MaxTOverLog * explog::Log1pQuickError + explog::LogCombinationError < LogQuickError);
    LogReduction reduction = ReduceLog(x);
    DD log = CombineLogUnnormalised(reduction, Log1pQuick(reduction.t));
    I rounded = RoundsSafelyRelative(log, LogQuickError, explog::UnnormalisedLogLow, result);
    return Lanes::Mask(PositiveNormal(x) & rounded);
}

// RoundsSafelyRelative for a normalised sum, its factor for relError
// folded as there.
constexpr double NormalisedFactor(double relError) {
    constexpr double Margin = 1.0 + 0x1p-28;
    constexpr double LowPartMargin = 2 * RoundingTestMargin;
    return relError * Margin + LowPartMargin * explog::NormalisedLow;
}

// The rounded result and the lanes that round alike, with the end offset
// log.hi times factor.
inline I RoundsWithFactor(DD log, D factor, D& result) {
    D e = log.hi * factor;
    D low = log.hi + (log.lo - e);
    D high = log.hi + (log.lo + e);
    result = low;
    return low == high;
}

// log.cpp's precise and very precise steps (PreciseLogarithm before its
// accurate path) on lanes, for the lanes Log leaves: the lanes decided,
// their results in result. Their error bounds are log.cpp's: LogError
// (LogPreciseError, or near 1, no exponent and no table entry, the smaller
// NearOneSmallError and NearOneTinyError below |t| of 2^-20 and 2^-30),
// then LogVeryPreciseError. The very precise step runs only where some
// lane needs it.
inline unsigned LogPrecise(D x, D& result) {
    constexpr double LogPreciseError = 0x1p-69, LogVeryPreciseError = 0x1p-77;
    constexpr double NearOneSmall = 0x1p-20, NearOneSmallError = 0x1p-88;
    constexpr double NearOneTiny = 0x1p-30, NearOneTinyError = 0x1p-98;
    LogReduction reduction = ReduceLog(x);
    DD log = CombineLogUnnormalised(reduction, Log1pPrecise(reduction.t));
    log = FastTwoSum(log.hi, log.lo);
    D size = Select((reduction.exponent == 0.0) & (reduction.logHi == 0.0), Abs(reduction.t.hi), Splat(1.0));
    D factor = Select(size < NearOneTiny, Splat(NormalisedFactor(NearOneTinyError)),
                      Select(size < NearOneSmall, Splat(NormalisedFactor(NearOneSmallError)),
                             Splat(NormalisedFactor(LogPreciseError))));
    I positive = PositiveNormal(x);
    I rounded = RoundsWithFactor(log, factor, result);
    if (Lanes::Mask(positive & ~rounded) != 0) {
        DD veryPrecise = CombineLogUnnormalised(reduction, Log1pVeryPrecise(reduction.t));
        veryPrecise = FastTwoSum(veryPrecise.hi, veryPrecise.lo);
        D second;
        I secondRounded = RoundsWithFactor(veryPrecise, Splat(NormalisedFactor(LogVeryPreciseError)), second);
        result = Select(rounded, result, second);
        rounded |= secondRounded;
    }
    return Lanes::Mask(positive & rounded);
}

}  // namespace lanes
}  // namespace CRMATH_PATH
}  // namespace crmath
