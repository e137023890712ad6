// Double-double arithmetic: a value carried as the unevaluated sum hi + lo of
// two doubles with |lo| <= ulp(hi)/2, about 106 bits of precision.
//
// The fast paths are compiled twice (math/CMakeLists.txt): the portable
// build, with IEEE double operations only, whose exact products come from
// Dekker's splitting; and, on x86, the build for processors with a fused
// multiply-add (CRMATH_FMA_PATH set, compiled with -mfma), which forms the
// same exact products with one fused operation and may fuse the products
// that MultiplyAdd names. Each build's functions live in its own inline
// namespace, CRMATH_PATH (binary64.h), so that the two never share an out-of-line copy
// of an inline function; the types the tables are made of are common to
// both. dispatch.cpp picks one build at start-up. Bounds are stated with u = 2^-53, the unit roundoff, and are
// those proved in M. Joldes, J.-M. Muller, V. Popescu, "Tight and rigorous
// error bounds for basic building blocks of double-word arithmetic", ACM
// TOMS 44(2), 2017 (their algorithm numbers in brackets). They hold while no
// intermediate overflows or underflows.
#pragma once

#include <cmath>

#include "common/binary64.h"

namespace crmath {

struct DoubleDouble {
    double hi;
    double lo;
};

inline namespace CRMATH_PATH {

// Whether this build fuses: MultiplyAdd's single rounding, and the exact
// products by one fused operation.
constexpr bool Fused = CRMATH_FMA_PATH != 0;

// a * b + c: rounded once in the FMA build, twice in the portable one.
// Where an error bound charges the product's rounding and the sum's each
// at most u of their results' sizes, it holds in both builds: the fused
// result's one rounding, u |a b + c|, is at most u |fl(a b) + c| + u^2 |a b|,
// below the two the bound counts. Where a bound needs the product exact
// or the sum exact, the fused value is that same exact value, rounded
// alike.
inline double MultiplyAdd(double a, double b, double c) {
    if constexpr (Fused) {
        return __builtin_fma(a, b, c);
    } else {
        return a * b + c;
    }
}

// a + b == s + e exactly, for any a and b (Knuth's TwoSum, 6 operations).
inline DoubleDouble TwoSum(double a, double b) {
    double s = a + b;
    double bVirtual = s - a;
    double aVirtual = s - bVirtual;
    return {s, (a - aVirtual) + (b - bVirtual)};
}

// a + b == s + e exactly, when a == 0 or |a| >= |b| (Dekker's FastTwoSum).
inline DoubleDouble FastTwoSum(double a, double b) {
    double s = a + b;
    return {s, b - (s - a)};
}

// Veltkamp's splitting: a == hi + lo with hi and lo of at most 26 significant
// bits each, so that products of halves are exact. 134217729 = 2^27 + 1.
// Valid for |a| < 2^995, where the product by 2^27 + 1 cannot overflow.
inline DoubleDouble Split(double a) {
    constexpr double Splitter = 134217729.0;
    double t = Splitter * a;
    double hi = t - (t - a);
    return {hi, a - hi};
}

// a * b == p + e exactly (Dekker's TwoProduct, 17 operations), provided
// |a|, |b| < 2^995 and e does not underflow (|a * b| >= 2^-969 suffices).
// In the FMA build e = fma(a, b, -p), exact under weaker conditions (e
// does not underflow): wherever Dekker's is exact, both give the same p and
// e, and so every bound built on exact products holds in both builds alike.
inline DoubleDouble TwoProduct(double a, double b) {
    double p = a * b;
    if constexpr (Fused) return {p, __builtin_fma(a, b, -p)};
    DoubleDouble x = Split(a);
    DoubleDouble y = Split(b);
    double e = ((x.hi * y.hi - p) + x.hi * y.lo + x.lo * y.hi) + x.lo * y.lo;
    return {p, e};
}

// a * a exactly, as TwoProduct(a, a) with the two cross terms merged.
inline DoubleDouble TwoSquare(double a) {
    double p = a * a;
    if constexpr (Fused) return {p, __builtin_fma(a, a, -p)};
    DoubleDouble x = Split(a);
    double e = ((x.hi * x.hi - p) + 2.0 * (x.hi * x.lo)) + x.lo * x.lo;
    return {p, e};
}

// x + b, relative error at most 2u^2 [Algorithm 4, DWPlusFP].
inline DoubleDouble Add(DoubleDouble x, double b) {
    DoubleDouble s = TwoSum(x.hi, b);
    return FastTwoSum(s.hi, x.lo + s.lo);
}

// x + y, relative error at most 3u^2 + 13u^3 [Algorithm 6, AccurateDWPlusDW].
inline DoubleDouble Add(DoubleDouble x, DoubleDouble y) {
    DoubleDouble s = TwoSum(x.hi, y.hi);
    DoubleDouble t = TwoSum(x.lo, y.lo);
    DoubleDouble v = FastTwoSum(s.hi, s.lo + t.hi);
    return FastTwoSum(v.hi, t.lo + v.lo);
}

// x * b, relative error at most 3u^2 [Algorithm 8, DWTimesFP2's bound; the
// low product is rounded before it is added, as without a fused
// multiply-add]; in the FMA build the low product is fused into its sum,
// 2u^2 [Algorithm 9, DWTimesFP3].
inline DoubleDouble Multiply(DoubleDouble x, double b) {
    DoubleDouble c = TwoProduct(x.hi, b);
    double lo = MultiplyAdd(x.lo, b, c.lo);
    return FastTwoSum(c.hi, lo);
}

// x * y, relative error at most 7u^2 [Algorithm 10, DWTimesDW1: the two
// cross products rounded and added, as without a fused multiply-add]; in
// the FMA build one cross product is fused into their sum, 5u^2
// [Algorithm 11, DWTimesDW2].
inline DoubleDouble Multiply(DoubleDouble x, DoubleDouble y) {
    DoubleDouble c = TwoProduct(x.hi, y.hi);
    double t = MultiplyAdd(x.lo, y.hi, x.hi * y.lo);
    return FastTwoSum(c.hi, c.lo + t);
}

// Rounding test of Ziv's strategy. The exact value v lies within
// maxError of hi + lo (any two doubles: the sum need not be normalised,
// since only lo -+ e and the final sums are rounded). If every number of
// [hi + lo - maxError, hi + lo + maxError] rounds to the same double, stores
// it in result and returns true; otherwise the caller must take its accurate
// path.
//
// Rounding to nearest is monotonic, so it is enough that both ends round
// alike. The ends are formed as hi + (lo -+ e) with e a little larger than
// maxError: the sum lo -+ e is rounded itself, by at most ulp(lo -+ e)/2 <=
// 2^-53 (|lo| + e), so the margin RoundingTestMargin (|lo| + maxError),
// 2^-50 (|lo| + maxError), keeps the rounded
// ends outside the exact ones. The final sums round as the result would,
// subnormal and overflowing results included, so the caller's hi + lo must
// be the result at its final scale.
constexpr double RoundingTestMargin = 0x1p-50;

// The test with the offset e given: for callers with constant bounds on
// |lo| and maxError, whose e is then a constant too.
inline bool RoundsWithOffset(double hi, double lo, double e, double& result) {
    double low = hi + (lo - e);
    double high = hi + (lo + e);
    if (low != high) return false;
    result = low;
    return true;
}

inline bool RoundsSafely(double hi, double lo, double maxError, double& result) {
    return RoundsWithOffset(hi, lo, maxError + RoundingTestMargin * (std::fabs(lo) + maxError), result);
}

// Cheaper variants of the operations above where more is known of the
// operands: exact products with one factor's splitting known (the same
// Dekker sums with the known halves; TwoProduct's conditions apply), and
// the difference of a double-double and a smaller one; and a value carried
// with its error bound.

// a's halves aHigh + aLow = a given, each of at most 26 significant bits.
// In the FMA build, the fused TwoProduct: the same exact p and e.
inline DoubleDouble TwoProductSplit(double a, double aHigh, double aLow, double b) {
    if constexpr (Fused) return TwoProduct(a, b);
    double p = a * b;
    DoubleDouble bs = Split(b);
    return {p, ((aHigh * bs.hi - p) + aHigh * bs.lo + aLow * bs.hi) + aLow * bs.lo};
}

// a of at most 26 significant bits, its own high half.
inline DoubleDouble TwoProductShort(double a, double b) {
    if constexpr (Fused) return TwoProduct(a, b);
    double p = a * b;
    DoubleDouble bs = Split(b);
    return {p, (a * bs.hi - p) + a * bs.lo};
}

// A double-double with a bound on its absolute error.
struct BoundedValue {
    DoubleDouble v;
    double error;
};

// x - y for |y.hi| <= |x.hi|: x.hi - y.hi is exact by FastTwoSum and only
// the low parts' sum is rounded, an absolute error below 3u^2 |x|.
inline DoubleDouble SubtractSmaller(DoubleDouble x, DoubleDouble y) {
    DoubleDouble s = FastTwoSum(x.hi, -y.hi);
    return FastTwoSum(s.hi, (s.lo + x.lo) - y.lo);
}

}  // namespace CRMATH_PATH
}  // namespace crmath
