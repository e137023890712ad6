// Pow on lanes: pow.cpp's decisions for the lanes whose scalar path needs
// no special value, each lane taking the scalar path's own way:
// - a whole exponent of 2: the square x x, for every x;
// - a whole exponent n from 3 to 64: a small whole base's power by plain
//   products while below 2^53, an exact power of |x| (ExactWholePower, and
//   PowerOfTwoBase's and EvenWholeBase's exact powers, which are the same
//   doubles), else PowCore's first step on |x|;
// - any other exponent of moderate size, none of 1, -1 and 1/2, with a
//   normal base that is not a power of two, positive or, for a whole
//   exponent, negative: PowCore's first step on |x|, the logarithm's quick
//   step, the product by y and the exponential's quick step.
// The sign of a negative base comes back for an odd exponent, as pow.cpp's
// negation gives it. Every other lane (NaNs, infinities, zeros with
// exponents other than whole ones, subnormals, 1, powers of two that are
// not exact powers, exact operations, the arguments the first step cannot
// round, the overflows and zeros that the exponent alone makes certain)
// is left to the scalar path.
//
// Two kernels (over_arrays.h's Binary): PowCommonLanes for the vectors
// wholly in pow.cpp's common case, which need none of the classes above,
// and Pow for every vector.
#pragma once

#include <cstdint>

#include "pow/whole_power.h"
#include "vector/exp_lanes.h"
#include "vector/log_lanes.h"
#include "vector/over_arrays.h"
#include "vector/whole_power_lanes.h"

namespace crmath {
inline namespace CRMATH_PATH {
namespace lanes {

// PowCore's first step for a positive normal ax: the lanes it decides,
// the result in result. The error terms are pow.cpp's PowQuickLogError and
// PowQuickCombinationError.
inline I PowQuick(D ax, D y, D& result) {
    constexpr double PowQuickLogError = 0x1.8p-60;
    constexpr double PowQuickCombinationError = 0x1p-71;
    LogReduction reduction = ReduceLog(ax);
    DD log = CombineLogUnnormalised(reduction, Log1pQuick(reduction.t));
    DD product = TwoProduct(y, log.hi);
    DD z = {product.hi, MultiplyAdd(y, log.lo, product.lo)};
    D zError = PowQuickLogError * Abs(y * reduction.t.hi) + PowQuickCombinationError;
    I inRange = (z.hi <= explog::ExpOverflowBound) & (z.hi >= explog::ExpUnderflowBound);
    ExpReduction exp = ReduceExp(z);
    DD m = ExpQuick(exp);
    D error = explog::ExpQuickError + zError;
    D e = error + RoundingTestMargin * (explog::ExpQuickLowBound + error);
    I rounded = RoundScaledNormal(m, e, exp.n, result);
    // Past the bounds the scalar path's result is an infinity or zero,
    // certain but left to it: rare, and the selections would cost every
    // vector.
    return inRange & rounded;
}

// The classes of an exponent y, from its sum with the rounding shift:
// whole and within the rounding shift's range, its parity, and whether a
// whole exponent from 2 to 64 (pow.cpp's IsWholeExponent).
struct ExponentClass {
    I integral;  // |y| < 2^51 and whole
    U shifted;   // the bits of y + RoundingShift: n in the low bits where integral
    I whole;     // a whole number from 2 to 64
};

inline ExponentClass ClassifyExponent(D y) {
    constexpr double MaxWhole = whole_power::MaxWholeExponent;
    D sum = y + binary64::RoundingShift;
    I integral = (sum - binary64::RoundingShift == y) & (Abs(y) < 0x1p51);
    return {integral, Bits(sum), integral & (y >= 2.0) & (y <= MaxWhole)};
}

// Every lane of pow.cpp's common case (Common, and no whole exponent from
// 2 to 64): a positive normal base and a moderate exponent, neither a
// power of two, whose scalar path goes straight to PowCore.
inline I PowCommon(D x, D y) {
    constexpr double HugeExponent = 0x1p64;
    constexpr double MaxWhole = whole_power::MaxWholeExponent;
    I fractions = ((Bits(x) & binary64::FractionMask) != 0) & ((Bits(y) & binary64::FractionMask) != 0);
    D whole = (y + binary64::RoundingShift) - binary64::RoundingShift;
    I wholeExponent = (y >= 2.0) & (y <= MaxWhole) & (whole == y);
    return fractions & PositiveNormal(x) & (Abs(y) < HugeExponent) & ~wholeExponent;
}

// The lanes of a vector with some lane outside the common case: those
// decided without PowCore (squares and exact powers, their results in
// early), those PowCore's first step on |x| takes, and the sign bit a
// negative base with an odd whole exponent gives their results.
struct PowLanes {
    D early;
    I earlyDone;
    I core;
    U sign;
};

inline PowLanes ClassifyPow(D x, D y, const ExponentClass& c) {
    constexpr double HugeExponent = 0x1p64;
    constexpr std::uint64_t ShiftBits = binary64::Bits(binary64::RoundingShift);
    D ax = Abs(x);
    D ay = Abs(y);
    // Nonsense where y is not whole, and then unused.
    U sign = Bits(x) & (c.shifted << 63);
    I square = c.whole & (y == 2.0);
    I powers = c.whole & ~square;
    I normal = PositiveNormal(ax);
    I fraction = (Bits(ax) & binary64::FractionMask) != 0;

    // pow.cpp's IsSmallWholeBase: x x below 2^53 (so |x| < 2^26.5, within
    // the rounding shift's range) and x whole.
    D xx = x * x;
    I small = powers & (xx < whole_power::ExactLimit) & ((x + binary64::RoundingShift) - binary64::RoundingShift == x);
    U n = (c.shifted - ShiftBits) & AsBits(powers);
    WholePowers whole = WholePowersOf(ax, n, small);
    I exactPower = powers & ((small & (whole.power < whole_power::ExactLimit)) | (normal & whole.exact));

    // PowCore on |x|: the whole exponents' inexact powers of bases that are
    // not powers of two, and the other exponents' ordinary lanes.
    I ordinaryY = (ay > 0.0) & (ay < HugeExponent) & (y != 1.0) & (y != -1.0) & (y != 0.5);
    I core = normal & fraction & ((powers & ~exactPower) | (~c.whole & ordinaryY & ((x > 0.0) | c.integral)));
    D early = Select(square, xx, FromBits(Bits(whole.power) ^ sign));
    return {early, square | exactPower, core, sign};
}

// Pow on lanes, for a vector wholly in the common case: the lanes
// decided, their results in result; NotCommon (over_arrays.h) for any
// other vector.
inline unsigned PowCommonLanes(D x, D y, D& result) {
    if (Lanes::Mask(PowCommon(x, y)) != AllLanes) return NotCommon;
    return Lanes::Mask(PowQuick(x, y, result));
}

// Pow on lanes, for any vector: the lanes decided, their results in
// result.
inline unsigned Pow(D x, D y, D& result) {
    PowLanes p = ClassifyPow(x, y, ClassifyExponent(y));
    D quick = Splat(0.0);
    I quickDecided = I{};
    if (Lanes::Mask(p.core) != 0) quickDecided = PowQuick(Abs(x), y, quick);
    result = Select(p.earlyDone, p.early, FromBits(Bits(quick) ^ p.sign));
    return Lanes::Mask(p.earlyDone | (p.core & quickDecided));
}

}  // namespace lanes
}  // namespace CRMATH_PATH
}  // namespace crmath
