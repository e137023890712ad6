// Log's quick step on lanes (log_core.h's ReduceLog in its FMA build,
// Log1pQuick, CombineLogUnnormalised and RoundsSafelyRelative), for Log
// and Pow. The lanes of positive normal arguments are reduced here; the
// others (zeros, subnormals, negative numbers, infinities, NaNs) are left
// to the scalar path.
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
    DD t;        // m inverse - 1, exactly
};

// Whether each lane holds a positive normal double (Log's Common).
inline I PositiveNormal(D x) {
    return (x >= 0x1p-1022) & (x < __builtin_inf());
}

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
                      MultiplyAdd(t2, MultiplyAdd(t.hi, Splat(C5), Splat(C4)), MultiplyAdd(t.hi, Splat(C3), Splat(-0.5))));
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

}  // namespace lanes
}  // namespace CRMATH_PATH
}  // namespace crmath
