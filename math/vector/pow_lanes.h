// Pow's quick step on lanes: pow.cpp's common case (a positive normal base
// and a moderate exponent, neither of them a power of two, the exponent
// not a whole number from 2 to 64) through PowCore's first step, the
// logarithm's quick step, the product by y and the exponential's quick
// step. Every other lane (the special values, exact operations and powers,
// the exponents whose result is certain without the exponential, the
// arguments the first step cannot round) is left to the scalar path.
#pragma once

#include <cstdint>

#include "pow/whole_power.h"
#include "vector/exp_lanes.h"
#include "vector/log_lanes.h"

namespace crmath {
inline namespace CRMATH_PATH {
namespace lanes {

// pow.cpp's Common and its test of whole exponents: the lanes whose scalar
// path goes straight to PowCore.
inline I PowCommon(D x, D y) {
    constexpr double HugeExponent = 0x1p64;
    constexpr double MaxWhole = whole_power::MaxWholeExponent;
    D ay = Abs(y);
    I fractions = ((Bits(x) & binary64::FractionMask) != 0) & ((Bits(y) & binary64::FractionMask) != 0);
    I ranges = PositiveNormal(x) & (ay > 0.0) & (ay < HugeExponent);
    D whole = (y + binary64::RoundingShift) - binary64::RoundingShift;
    I wholeExponent = (y >= 2.0) & (y <= MaxWhole) & (whole == y);
    return fractions & ranges & ~wholeExponent;
}

// Pow on lanes: the lanes decided, their results in result. The quick
// step's error terms are pow.cpp's PowQuickLogError and
// PowQuickCombinationError.
inline unsigned Pow(D x, D y, D& result) {
    constexpr double PowQuickLogError = 0x1.8p-60;
    constexpr double PowQuickCombinationError = 0x1p-71;
    LogReduction reduction = ReduceLog(x);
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
    return Lanes::Mask(PowCommon(x, y) & inRange & rounded);
}

}  // namespace lanes
}  // namespace CRMATH_PATH
}  // namespace crmath
