// The rounding test for a result known to a relative error, with its
// margins folded into one constant factor of hi.
#pragma once

#include <cmath>

#include "common/double_double.h"

namespace crmath::explog {
inline namespace CRMATH_PATH {

// The exact value v lies within relError |v| of hi + lo, relError <= 2^-40,
// where |lo| <= lowRatio |hi| with lowRatio <= 2^-30 (2^-53 when hi + lo
// is normalised). Stores the double nearest v and returns true when every
// number of that interval rounds alike, as RoundsSafely does, whose end
// offset e must reach maxError + 2^-50 (|lo| + maxError) to cover the
// rounding of the ends' low sums. Here
// maxError = relError |v| <= relError (1 + 2^-29.9) |hi| (|v| <=
// |hi| (1 + lowRatio) / (1 - relError)) and 2^-50 |lo| <= 2^-50 lowRatio |hi|,
// so e = |hi| (relError (1 + 2^-28) + 2^-49 lowRatio) is enough, with room for
// the rounding of that product and of the factor itself (2^-53 relative
// each). Both bounds are meant to be constants, so that the factor is
// folded at compile time. The offset is taken as hi times the factor, with
// hi's sign: the two ends only trade places where it is negative, and the
// test, whether they round alike, is the same (no |hi| at run time).
inline bool RoundsSafelyRelative(double hi, double lo, double relError, double lowRatio, double& result) {
    constexpr double Margin = 1.0 + 0x1p-28;
    constexpr double LowPartMargin = 0x1p-49;
    double e = hi * (relError * Margin + LowPartMargin * lowRatio);
    double low = hi + (lo - e);
    double high = hi + (lo + e);
    if (low != high) return false;
    result = low;
    return true;
}

// The bound lowRatio of a normalised double-double: |lo| <= ulp(hi)/2.
constexpr double NormalisedLow = 0x1p-53;

}  // namespace CRMATH_PATH
}  // namespace crmath::explog
