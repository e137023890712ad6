// Tan's quick step on lanes: the reduction of sin_cos_lanes.h (trig.cpp's),
// kernels.h's TanOfQuadrant with its division (double_double_divide.h),
// and the rounding test, for the lanes the scalar path takes through the
// same steps (see sin_cos_lanes.h); the others are left to it.
#pragma once

#include <cstdint>

#include "trig/kernels.h"
#include "vector/lanes.h"
#include "vector/sin_cos_lanes.h"

namespace crmath {
inline namespace CRMATH_PATH {
namespace lanes {

// Multiply(x, b) of double_double.h, FMA build.
inline DD Multiply(DD x, D b) {
    DD c = TwoProduct(x.hi, b);
    return FastTwoSum(c.hi, MultiplyAdd(x.lo, b, c.lo));
}

// Divide of double_double_divide.h: by the reciprocal of y.hi.
inline DD Divide(DD x, DD y) {
    D reciprocal = 1.0 / y.hi;
    D th = x.hi * reciprocal;
    DD r = Multiply(y, th);
    D remainder = (x.hi - r.hi) + (x.lo - r.lo);
    return FastTwoSum(th, remainder * reciprocal);
}

// tan(quadrant pi/2 + r) as TanOfQuadrant gives it, and its rounding with
// trig.cpp's bound TanError (the kernel's and the reduction's, with room).
inline I TanOfQuadrant(const ReducedAngle& reduced, D& result) {
    using namespace detail;
    constexpr double TanError = 0x1p-69;
    static_assert(TanKernelError + 2 * ReductionError < TanError);
    const TablePoint p = NearestTablePoint(reduced);
    const U negative = p.negative, i = p.i;
    const D t = p.t, lo = p.lo, t2 = p.t2;
    // The row's tan a, hi and lo, of four doubles a row.
    D tanHi, tanLo;
    Lanes::LoadPairs(&trig::TanTable[0][0], i << 2, tanHi, tanLo);
    D tanT = MultiplyAdd(t * t2, MultiplyAdd(t2, MultiplyAdd(t2, Splat(T7), Splat(T5)), Splat(T3)), lo);
    DD s = FastTwoSum(tanHi, t);
    DD numerator = FastTwoSum(s.hi, (s.lo + tanLo) + tanT);
    DD product = TwoProduct(tanHi, t);
    D productLo = product.lo + MultiplyAdd(tanLo, t, tanHi * tanT);
    DD d = FastTwoSum(Splat(1.0), -product.hi);
    DD denominator = FastTwoSum(d.hi, d.lo - productLo);
    // -cot in odd quadrants: the inverse quotient, negated.
    U odd = reduced.quadrant & 1;
    I oddLanes = AsMask(odd) != 0;
    DD dividend = {oddLanes ? denominator.hi : numerator.hi, oddLanes ? denominator.lo : numerator.lo};
    DD divisor = {oddLanes ? numerator.hi : denominator.hi, oddLanes ? numerator.lo : denominator.lo};
    DD q = Divide(dividend, divisor);
    U flip = ((negative ^ odd) & 1) << 63;
    D vHi = FromBits(Bits(q.hi) ^ flip);
    D vLo = FromBits(Bits(q.lo) ^ flip);
    return reduced.accepted & RoundsSafely(vHi, vLo, Abs(vHi) * TanError, result);
}

inline unsigned Tan(D x, D& result) { return Lanes::Mask(TanOfQuadrant(Reduce(x), result)); }

}  // namespace lanes
}  // namespace CRMATH_PATH
}  // namespace crmath
