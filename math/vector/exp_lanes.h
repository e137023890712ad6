// Exp's quick step on lanes (exp_core.h's ReduceExp, ExpQuick and the
// normal case of RoundScaled), for Exp and Pow.
//
// A lane is decided here only where the scalar path would take the same
// steps: its argument in Exp's common range, the result's scale 2^k a
// normal power of two above the least (k > MinNormalExponent, where
// RoundScaled rounds unscaled), and the rounding test passed. Every other
// lane is left to the scalar path.
#pragma once

#include <cstdint>

#include "exp_log/exp_core.h"
#include "vector/lanes.h"

namespace crmath {
inline namespace CRMATH_PATH {
namespace lanes {

struct ExpReduction {
    DD r;
    U n;  // n = 128 k + j, two's complement
};

struct ExpStep {
    D n;
    U index;
};

// NearestExpStep: n in the shifted sum's low bits. Its bits minus those of
// the shift are n itself, for every |n| < 2^51.
inline ExpStep NearestExpStep(D x) {
    constexpr std::uint64_t ShiftBits = binary64::Bits(binary64::RoundingShift);
    D shifted = x * explog::ExpStepInverse + binary64::RoundingShift;
    return {shifted - binary64::RoundingShift, Bits(shifted) - ShiftBits};
}

// ReduceExp of a double.
inline ExpReduction ReduceExp(D x) {
    ExpStep step = NearestExpStep(x);
    D n = step.n;
    DD r = FastTwoSum(MultiplyAdd(-n, Splat(explog::ExpStepHi), x), -(n * explog::ExpStepMid));
    return {{r.hi, MultiplyAdd(-n, Splat(explog::ExpStepLo), r.lo)}, step.index};
}

// ReduceExp of a double-double (Pow's exponent).
inline ExpReduction ReduceExp(DD z) {
    ExpStep step = NearestExpStep(z.hi);
    D n = step.n;
    D small = MultiplyAdd(-n, Splat(explog::ExpStepLo), MultiplyAdd(-n, Splat(explog::ExpStepMid), z.lo));
    return {FastTwoSum(MultiplyAdd(-n, Splat(explog::ExpStepHi), z.hi), small), step.index};
}

// ExpQuick's M = hi + lo; the scale is taken from n by ExpScaled.
inline DD ExpQuick(const ExpReduction& reduction) {
    constexpr double C3 = 1.0 / 6, C4 = 1.0 / 24, C5 = 1.0 / 120, C6 = 1.0 / 720;
    D r = reduction.r.hi;
    D r2 = r * r;
    D q = MultiplyAdd(r2, MultiplyAdd(r2, Splat(C6), MultiplyAdd(r, Splat(C5), Splat(C4))),
                      MultiplyAdd(r, Splat(C3), Splat(0.5)));
    D low = MultiplyAdd(r2, q, reduction.r.lo);
    // Entry j of the table of pairs: its high part at 2j, its low part at 2j + 1.
    const double* table = &explog::ExpTable[0].hi;
    D tHi, tLo;
    Lanes::LoadPairs(table, (reduction.n & (explog::ExpTableSize - 1)) << 1, tHi, tLo);
    DD m = FastTwoSum(tHi, tHi * r);
    return {m.hi, m.lo + MultiplyAdd(tHi, low, MultiplyAdd(tLo, r, tLo))};
}

// The lanes whose scale 2^k, k = n >> 7, lies in (MinNormalExponent,
// MaxExponent], where RoundScaled rounds M unscaled and scales it by one
// product.
inline I ScaleIsNormal(U n) {
    constexpr std::int64_t Step = std::int64_t{1} << explog::ExpTableBits;
    constexpr std::int64_t Lowest = (binary64::MinNormalExponent + 1) * Step;
    constexpr std::int64_t Highest = (binary64::MaxExponent + 1) * Step - 1;
    I signedN = AsMask(n);
    return (signedN >= Lowest) & (signedN <= Highest);
}

// 2^k from n = 128 k + j: (n - j) shifted up by 52 - 7 is k's biased
// exponent field less the bias, modulo 2^64.
inline D ScaleOf(U n) {
    U j = n & (explog::ExpTableSize - 1);
    return FromBits(((n - j) << (binary64::FractionBits - explog::ExpTableBits)) + binary64::OneBits);
}

// RoundScaled's normal case with the end offset e given: the rounded
// result and the lanes that round alike.
inline I RoundScaledNormal(DD m, D e, U n, D& result) {
    D low = m.hi + (m.lo - e);
    D high = m.hi + (m.lo + e);
    result = low * ScaleOf(n);
    return (low == high) & ScaleIsNormal(n);
}

// Exp on lanes: the lanes decided, their results stored in result (the
// other lanes' values are meaningless).
inline unsigned Exp(D x, D& result) {
    constexpr double NearZero = 0x1p-54;  // Exp's common range, NearZero <= |x| < 708
    constexpr double CommonLimit = 708.0;
    D a = Abs(x);
    I common = (a >= NearZero) & (a < CommonLimit);
    ExpReduction reduction = ReduceExp(x);
    DD m = ExpQuick(reduction);
    constexpr double E =
        explog::ExpQuickError + RoundingTestMargin * (explog::ExpQuickLowBound + explog::ExpQuickError);
    I rounded = RoundScaledNormal(m, Splat(E), reduction.n, result);
    return Lanes::Mask(common & rounded);
}

}  // namespace lanes
}  // namespace CRMATH_PATH
}  // namespace crmath
