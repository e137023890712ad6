// Sin's and Cos's quick step on lanes: trig.cpp's reduction (none up to
// pi/4, Cody-Waite below its limit, reduce_pi_over_two.h), the kernel of
// kernels.h (PrepareSinCos, SinOfQuadrant) and the rounding test.
//
// The lanes it decides are those the scalar path takes through the same
// steps: |x| from NearIdentityLimit on, and either |x| <= pi/4 or a
// Cody-Waite reduction the scalar one accepts, judged by its own named
// limits (CodyWaiteLimit, CodyWaiteSmallest) so that a change to them
// carries over. The near-zero arguments, NaNs, infinities, the arguments
// for Payne-Hanek and those the rounding test cannot decide are left to
// the scalar path.
#pragma once

#include <cstdint>

#include "common/near_identity.h"
#include "reduction/reduce_pi_over_two.h"
#include "trig/kernels.h"
#include "vector/lanes.h"

namespace crmath {
inline namespace CRMATH_PATH {
namespace lanes {

struct ReducedAngle {
    DD r;
    U quadrant;  // k mod 4
    I accepted;  // the lanes whose reduction the scalar path takes alike
};

// trig.cpp's Reduce: r = x for |x| <= pi/4 (the double nearest it, just
// below), Cody-Waite otherwise.
inline ReducedAngle Reduce(D x) {
    using namespace detail;
    constexpr double PiOverFour = 0x1.921fb54442d18p-1;
    constexpr std::uint64_t ShiftBits = binary64::Bits(binary64::RoundingShift);
    D shifted = x * reduction::TwoOverPi + binary64::RoundingShift;
    D k = shifted - binary64::RoundingShift;
    D r1 = MultiplyAdd(-k, Splat(reduction::HalfPi1), x);
    DD w = TwoSum(k * reduction::HalfPi2, k * reduction::HalfPi3);
    D wLo = MultiplyAdd(k, Splat(reduction::HalfPi4), w.lo);
    DD s = TwoSum(r1, -w.hi);
    D a = Abs(x);
    I small = a <= PiOverFour;
    I codyWaite = (a < CodyWaiteLimit) & (Abs(s.hi) >= CodyWaiteSmallest);
    // k mod 4 from the shifted sum's low bits, two's complement for a
    // negative k (the shift's own low bits are zero).
    U quadrant = (Bits(shifted) - ShiftBits) & 3;
    return {{small ? x : s.hi, small ? Splat(0.0) : s.lo - wLo},
            AsBits(~small) & quadrant,
            (a >= NearIdentityLimit) & (small | codyWaite)};
}

// |r| = a + t with a = i/256 the table point nearest |r|, as trig/kernels.h's
// NearestTablePoint has it; lanes outside accepted take row 0.
struct TablePoint {
    U i;
    D t;
    D lo;        // the low part of |r|
    D t2;        // t^2
    U negative;  // 1 where r < 0
};

inline TablePoint NearestTablePoint(const ReducedAngle& reduced) {
    using namespace detail;
    U negative = Bits(reduced.r.hi) >> 63;
    D hi = Abs(reduced.r.hi);
    D lo = FromBits(Bits(reduced.r.lo) ^ (negative << 63));
    D shifted = hi * static_cast<double>(trig::SinCosStep) + binary64::RoundingShift;
    U i = Bits(shifted) & 0xff & AsBits(reduced.accepted);
    D a = (shifted - binary64::RoundingShift) * (1.0 / trig::SinCosStep);
    D t = hi - a;
    return {i, t, lo, MultiplyAdd(t, 2.0 * lo, t * t), negative};
}

// The rounding test of hi + lo with its error bound, as RoundsSafely has it:
// the lanes where both ends of the interval round alike; result is the
// rounded value there.
inline I RoundsSafely(D hi, D lo, D error, D& result) {
    D e = error + RoundingTestMargin * (Abs(lo) + error);
    D lowEnd = hi + (lo - e);
    D highEnd = hi + (lo + e);
    result = lowEnd;
    return lowEnd == highEnd;
}

// sin(quadrant pi/2 + r) as SinOfQuadrant gives it, PrepareSinCos's steps
// first, and its rounding. Lanes outside accepted gather row 0.
inline I SinOfQuadrant(const ReducedAngle& reduced, U quadrant, D& result) {
    using namespace detail;
    const TablePoint p = NearestTablePoint(reduced);
    const U negative = p.negative, i = p.i;
    const D t = p.t, lo = p.lo, t2 = p.t2;
    // PrepareSinCos.
    D t4 = t2 * t2;
    D sinMinusT = t * t2 * MultiplyAdd(t4, Splat(S7), MultiplyAdd(t2, Splat(S5), Splat(S3)));
    D cosMinusOne = MultiplyAdd(t4, MultiplyAdd(t2, Splat(C6), Splat(C4)), t2 * C2);
    // SinOfQuadrant: the row's base (sin a, or cos a in odd quadrants) and
    // slope (the other), each hi and lo, signed by bits.
    U odd = quadrant & 1;
    U flip = ((quadrant >> 1) ^ (negative & (odd ^ 1))) & 1;
    U baseSign = flip << 63;
    U slopeSign = (flip ^ odd) << 63;
    const double* table = &trig::SinCosTable[0][0];
    U row = i << 3;
    D base0, base1, slope0, slope1;
    Lanes::LoadPairs(table, row + (odd << 1), base0, base1);
    Lanes::LoadPairs(table, row + 2 - (odd << 1), slope0, slope1);
    D baseHi = FromBits(Bits(base0) ^ baseSign);
    D slopeHi = FromBits(Bits(slope0) ^ slopeSign);
    DD product = TwoProduct(slopeHi, t);
    D cross = MultiplyAdd(FromBits(Bits(slope1) ^ slopeSign), t, slopeHi * lo);
    DD sum = FastTwoSum(baseHi, product.hi);
    D corrections = MultiplyAdd(slopeHi, sinMinusT, baseHi * cosMinusOne);
    D low = (((sum.lo + product.lo) + cross) + FromBits(Bits(base1) ^ baseSign)) + corrections;
    constexpr double Relative = (SinCosTableError + ReductionError) * SumMargin;
    D error = (SinCosBaseError * base0 + SinCosSlopeError * Abs(t)) * t2 + Relative * Abs(sum.hi);
    DD v = FastTwoSum(sum.hi, low);
    return reduced.accepted & RoundsSafely(v.hi, v.lo, error, result);
}

inline unsigned Sin(D x, D& result) {
    ReducedAngle reduced = Reduce(x);
    return Lanes::Mask(SinOfQuadrant(reduced, reduced.quadrant, result));
}

// cos(k pi/2 + r) = sin((k + 1) pi/2 + r).
inline unsigned Cos(D x, D& result) {
    ReducedAngle reduced = Reduce(x);
    return Lanes::Mask(SinOfQuadrant(reduced, reduced.quadrant + 1, result));
}

}  // namespace lanes
}  // namespace CRMATH_PATH
}  // namespace crmath
