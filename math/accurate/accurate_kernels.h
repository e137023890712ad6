// The multi-precision evaluations the accurate functions share: constants,
// exp, log and atan of a BigFloat, at the precision of their argument.
// W below is that precision in bits, 32 * Limbs().
#pragma once

#include <limits>

#include "accurate/big_float.h"
#include "accurate/constants.h"

namespace crmath::accurate {

// What the accurate functions return for an argument outside their
// contract (non-finite, or outside the domain): a NaN, never a loop.
inline double OutsideContract() { return std::numeric_limits<double>::quiet_NaN(); }

// The constants truncated to the precision (relative error below 2^(1 - W)).
inline BigFloat PiOverTwo(int limbs) {
    return BigFloat::FromFraction(constants::PiOverFour, 1, limbs);
}
inline BigFloat LnTwo(int limbs) { return BigFloat::FromFraction(constants::Ln2, 0, limbs); }
inline BigFloat LnTen(int limbs) {
    return BigFloat::FromFraction(constants::Ln10OverFour, 2, limbs);
}

// exp(t) with relative error below 2^(23 - W) for the exact t given. Beyond
// the range of doubles, where t > 709.8 (exp(t) > DBL_MAX + ulp/2, which is
// about e^709.7827) or t < -745.2 (exp(t) < 2^-1075, about e^-745.13), it
// returns a stand-in that rounds to infinity or to zero: 2^2000 or 2^-2000.
BigFloat ExpKernel(const BigFloat& t);

// log(x) for x > 0, relative error below 2^(12 - W).
BigFloat LogKernel(const BigFloat& x);

// atan(u), relative error below 2^(13 - W).
BigFloat AtanKernel(const BigFloat& u);

}  // namespace crmath::accurate
