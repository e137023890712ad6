// The last step of Exp and Pow: rounding (hi + lo) 2^k to the nearest double
// once, on the grid of the final result, whether that result is normal,
// subnormal or overflows.
#pragma once

#include <bit>
#include <cmath>
#include <cstdint>

#include "common/double_double.h"

namespace crmath::explog {
inline namespace CRMATH_PATH {

// 2^k for k in [-1022, 1023], built from its bits.
inline double PowerOfTwo(int k) {
    constexpr int ExponentBias = 1023;
    constexpr int FractionBits = 52;
    return std::bit_cast<double>(static_cast<std::uint64_t>(k + ExponentBias) << FractionBits);
}

// r 2^k for r in [2^-52, 2^55] and k in [-1077, 1024] (r < 4 once k > 0).
// A product by a power of two is exact whenever its result is a double
// (normal or subnormal) and overflows to an infinity exactly when
// r 2^k >= 2^1024. Past the range of 2^k as a double it takes two steps,
// the first of which stays normal.
inline double ScaleByPowerOfTwo(double r, int k) {
    if (k >= -1022 && k <= 1023) return r * PowerOfTwo(k);
    int half = k / 2;
    return r * PowerOfTwo(half) * PowerOfTwo(k - half);
}

// The exact value v lies within err 2^k of (hi + lo) 2^k, with hi in
// [1/2, 2) and |lo| <= lowBound <= 2^-16: lo need not be normalised.
// Stores the double nearest v and returns true when every number of that
// interval rounds alike; false sends the caller to its accurate path.
//
// While v >= 2^-1022 the grid of doubles near v is that near hi + lo scaled
// by 2^k, so hi + lo is rounded unscaled and then scaled exactly, overflow
// included (an infinity exactly when the rounded value reaches 2^1024).
// The ends hi + (lo -+ e) are as RoundsSafely's (double_double.h), whose
// offset e = err + 2^-50 (|lo| + err) covers the rounding of the ends' low
// sums; here e = err + 2^-50 (lowBound + err), no smaller, which the
// compiler folds when err and lowBound are constants (Exp's steps).
// Below 2^-1022 the grid is 2^-1074 whatever v's size: adding c, the image
// of 2^-1022, brings hi + lo into [c, 2c), whose grid is the image of
// 2^-1074, so rounding the sum and taking c back off rounds v once on the
// subnormal grid.
inline bool RoundScaled(double hi, double lo, double err, double lowBound, int k, double& result) {
    constexpr int MinNormalExponent = -1022;
    constexpr double LowSumsMargin = 0x1p-50;
    // With hi >= 1/2, every k above MinNormalExponent gives a normal v.
    double c = k > MinNormalExponent ? 0.0 : PowerOfTwo(MinNormalExponent - k);
    if (k > MinNormalExponent || hi + lo >= c) {
        double e = err + LowSumsMargin * (lowBound + err);
        double low = hi + (lo - e);
        double high = hi + (lo + e);
        if (low != high) return false;
        result = ScaleByPowerOfTwo(low, k);
        return true;
    }
    DoubleDouble biased = TwoSum(c, hi);
    double low = biased.lo + lo;
    // The sum low is rounded itself, by at most 2^-53 |low|.
    double rounded;
    if (!RoundsSafely(biased.hi, low, err + 0x1p-52 * std::fabs(low), rounded)) return false;
    result = ScaleByPowerOfTwo(rounded - c, k);  // rounded - c is exact: rounded is in [c, 2c]
    return true;
}

}  // namespace CRMATH_PATH
}  // namespace crmath::explog
