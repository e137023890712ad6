// Cheaper variants of double_double.h's operations where more is known of
// the operands: exact products with one factor's splitting known (the same
// Dekker sums with the known halves; TwoProduct's conditions apply), and
// the difference of a double-double and a smaller one; and a value carried
// with its error bound.
#pragma once

#include "common/double_double.h"

namespace crmath {
inline namespace CRMATH_PATH {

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
