// Reduction of a trigonometric argument: x = k pi/2 + r with |r| <= pi/4
// (a hair more when k is chosen from a rounded product), r carried as a
// double-double accurate relative to r itself, whatever the cancellation.
//
// Cody-Waite serves |x| < 2^22, Payne-Hanek (reduce_pi_over_two.cpp) the
// rest and the rare moderate arguments whose remainder is too small for
// Cody-Waite's absolute error.
#pragma once

#include <cmath>
#include <cstdint>

#include "common/double_double.h"
#include "reduction/reduction_tables.h"

namespace crmath {
inline namespace CRMATH_PATH {

// r = r.hi + r.lo, not quite a double-double: |r.lo| <= ulp(r.hi) + 2^-61.
struct ReducedAngle {
    DoubleDouble r;
    unsigned quadrant;  // k mod 4
};

// Largest relative error of ReduceHalfPi's r, for every argument it
// accepts: 2^-80 for Cody-Waite (CodyWaite below), PayneHanekError for
// Payne-Hanek (reduce_pi_over_two.cpp).
constexpr double ReductionError = 0x1p-80;

namespace detail {

constexpr double PayneHanekError = 0x1p-102;
static_assert(PayneHanekError <= ReductionError);

// Payne-Hanek for a positive finite x; false in the case that no double
// reaches, a remainder too small for the bits carried.
bool PayneHanek(double x, ReducedAngle& out);

// Cody-Waite needs |k| < 2^22 (x < 2^22 gives |k| < 2^22 * 2/pi), so that k
// times each 30-bit part of pi/2 is exact and the rounding trick yields k.
constexpr double CodyWaiteLimit = 0x1p22;
// Below this |s.hi| (CodyWaite below) the absolute error is no longer small
// relative to r: those arguments go to Payne-Hanek.
constexpr double CodyWaiteSmallest = 0x1p-33;

// x - k pi/2 for |x| < 2^22 by the four parts of pi/2 (reduction_tables.h):
// x - k HalfPi1 is exact (Sterbenz: k HalfPi1 is within a factor 2 of x),
// so are k HalfPi2 and k HalfPi3 and their TwoSum w, which depend on k
// only and so run beside it, and the TwoSum s of the two. The error is the
// rest, for |k| <= 2670177: |k| |d| < 2^-125.6 for the part of pi/2 beyond
// the four, and three roundings. |k HalfPi4| < 2^-71.4, so its product
// errs by at most 2^-125. |w.hi| < |k HalfPi2| + |k HalfPi3| < 2^-8.7
// leaves |w.lo| <= ulp(w.hi)/2 = 2^-62, so wLo = w.lo + k HalfPi4 stays
// below CodyWaiteLowMax < 2^-61 and its rounding errs by at most 2^-115.
// The last sum, s.lo - wLo, errs by at most u (|s.lo| + |wLo|) <= 2^-106
// |s.hi| + u CodyWaiteLowMax. So the error is under CodyWaiteAbsoluteError
// (2^-114, rounded up) + CodyWaiteRelativeError |r|: the two sums that hold
// w.lo cost 2^-115 each whatever the size of r, which is why r must be at
// least CodyWaiteSmallest for the whole to stay under ReductionError. r
// and s.hi differ by under 2^-53 |s.hi| + 2^-61.9, less than 2^-28 of either
// when |s.hi| >= CodyWaiteSmallest (the factors in the static_assert).
// r is left as s.hi + (s.lo - wLo), |s.lo| <= ulp(s.hi)/2: the kernel takes
// it so, and saves the renormalisation's latency. Both builds alike: the
// FMA build's MultiplyAdd gives the same exact r1, and rounds w.lo + k
// HalfPi4 once instead of twice (the product's 2^-125 is then not spent).
constexpr double CodyWaiteLowMax = 0x1.006p-62;  // 2^-62 + 2^-71.48, rounded up
constexpr double CodyWaitePiTailError = 0x1p-125;
constexpr double CodyWaiteProductError = 0x1p-125;
constexpr double CodyWaiteLowSumError = 0x1p-115;
constexpr double CodyWaiteAbsoluteError =
    CodyWaitePiTailError + CodyWaiteProductError + CodyWaiteLowSumError + binary64::UnitRoundoff * CodyWaiteLowMax;
constexpr double CodyWaiteRelativeError = 0x1p-106;
static_assert(CodyWaiteAbsoluteError < 0x1.01p-114);
static_assert(CodyWaiteAbsoluteError / (CodyWaiteSmallest * (1 - 0x1p-28)) + CodyWaiteRelativeError * (1 + 0x1p-28) <=
              ReductionError);

inline bool CodyWaite(double x, ReducedAngle& out) {
    double k = binary64::RoundToInteger(x * reduction::TwoOverPi).value;
    double r1 = MultiplyAdd(-k, reduction::HalfPi1, x);
    DoubleDouble w = TwoSum(k * reduction::HalfPi2, k * reduction::HalfPi3);
    double wLo = MultiplyAdd(k, reduction::HalfPi4, w.lo);
    DoubleDouble s = TwoSum(r1, -w.hi);
    if (std::fabs(s.hi) < CodyWaiteSmallest) return false;
    out.r = {s.hi, s.lo - wLo};
    // k mod 4, for negative k too: two's complement keeps the low bits.
    out.quadrant = static_cast<unsigned>(static_cast<std::int32_t>(k)) & 3u;
    return true;
}

}  // namespace detail

// Reduces a finite x with |x| > pi/4. Returns false (leaving `out` unset)
// when r is too small for the bits carried, which no double reaches; the
// caller then takes its accurate path.
inline bool ReduceHalfPi(double x, ReducedAngle& out) {
    using namespace detail;
    double a = std::fabs(x);
    if (a < CodyWaiteLimit && CodyWaite(x, out)) return true;
    // Payne-Hanek fills a value of its own, so that the caller's, whose
    // address it would otherwise take, can stay in registers on the common
    // path above.
    ReducedAngle large;
    if (!PayneHanek(a, large)) return false;
    // x = -(k pi/2 + r) = (-k) pi/2 - r.
    std::uint64_t sign = binary64::SignOf(x);
    out.r = {binary64::FlipSign(large.r.hi, sign), binary64::FlipSign(large.r.lo, sign)};
    unsigned negated = (0u - large.quadrant) & 3u;
    out.quadrant = sign != 0 ? negated : large.quadrant;
    return true;
}

}  // namespace CRMATH_PATH
}  // namespace crmath
