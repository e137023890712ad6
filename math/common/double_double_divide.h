// Division and square root of double-doubles, for the trigonometric paths;
// the same conventions and bounds notation (u = 2^-53) as double_double.h.
#pragma once

#include <cmath>

#include "common/double_double.h"

namespace crmath {
inline namespace CRMATH_PATH {

// x / y by a given reciprocal r of y: the quotient th = x.hi r and its
// correction (x - y th) r.
//
// With r the rounded reciprocal of y.hi (Divide), th is within 2u of x/y;
// the remainder x - y th is formed from r = y th (3u^2 of it, DWTimesFP)
// with x.hi - r.hi exact (Sterbenz's lemma: r.hi is within a few ulps of
// x.hi) and two rounded sums (5u^2 |x|), and the correction has relative
// error 3u (the reciprocal, the product, y.lo/y.hi) of its size 2u |x/y|:
// in all below 20u^2 relative.
//
// With r within 3.01u of 1/y, the reciprocal of a double near y that is
// ready before y itself, and x.lo = 0: th is within 4.01u of x/y; x.hi -
// r.hi is exact as above, and the remainder has Multiply's 3u^2 |x| and one
// rounding; the correction, at most 4.01u |x/y|, has relative error u (that
// rounding) + 3.01u (r) + u (the product): with Multiply's, the quotient is
// within 24u^2 of x/y.
//
// Valid while the products neither overflow nor underflow (see TwoProduct).
inline DoubleDouble DivideByReciprocal(DoubleDouble x, DoubleDouble y, double reciprocal) {
    double th = x.hi * reciprocal;
    DoubleDouble r = Multiply(y, th);
    double remainder = (x.hi - r.hi) + (x.lo - r.lo);
    return FastTwoSum(th, remainder * reciprocal);
}

// x / y, y != 0, with one division: the reciprocal of y.hi, computed beside
// the rest, serves for the quotient and for its correction; within 20u^2.
inline DoubleDouble Divide(DoubleDouble x, DoubleDouble y) { return DivideByReciprocal(x, y, 1.0 / y.hi); }

// sqrt(x), x.hi > 0. One Newton step from the correctly rounded sqrt(x.hi):
// s = sqrt(x.hi) has relative error at most u; the remainder x - s^2 is
// formed exactly up to the rounding of its last two additions (s^2 is
// exact by TwoSquare, x.hi - s^2's high part cancels exactly by Sterbenz's
// lemma). The correction (x - s^2) / (2s) is the remainder times 0.5/s,
// whose division runs beside TwoSquare instead of after it: relative error
// 2u (the sums) + u (the reciprocal) + u (the product) = 4u, of a
// correction at most 1.5u s (u s from s, u/2 s from x.lo). The result is
// within 0.5u^2 (the Newton step's own error) + 6u^2 < 7u^2 relatively.
// The pair is left unnormalised, which saves the final sum's latency: the
// correction is at most 1.5u s, under 2 ulp(s).
inline DoubleDouble SquareRoot(DoubleDouble x) {
    double s = std::sqrt(x.hi);
    double halfReciprocal = 0.5 / s;
    DoubleDouble square = TwoSquare(s);
    double remainder = ((x.hi - square.hi) - square.lo) + x.lo;
    return {s, remainder * halfReciprocal};
}

}  // namespace CRMATH_PATH
}  // namespace crmath
