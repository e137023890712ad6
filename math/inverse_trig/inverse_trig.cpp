// asin and acos through asin of an argument in [0, 1/2], atan through atan
// of an argument in [0, 1]; then the rounding test with the accurate path behind it.
#include "fp_mode.h"

#include <cmath>
#include <cstdint>
#include <limits>

#include "accurate/accurate.h"
#include "path_functions.h"
#include "inverse_trig/asin_kernel.h"
#include "inverse_trig/atan_kernel.h"
#include "common/double_double_divide.h"
#include "common/near_identity.h"
#include "common/pi.h"
#include "inverse_trig/inverse_trig_tables.h"

namespace crmath {
inline namespace CRMATH_PATH {
namespace {

// Above this |x|, atan x = pi/2 - 1/x + O(x^-3); below it 1/x is a normal
// double-double quotient.
constexpr double AtanLargeLimit = 0x1p60;
// Error of pi/2 - e as HalfPi.hi + (HalfPi.lo - e) for |e| <= 2^-60:
// HalfPi's own 2^-107 pi/2, the dropped e^3 terms (2^-180), the rounding
// of e (2^-113) and of the low sum (2^-106): below 2^-105.
constexpr double HalfPiMinusTinyError = 0x1p-105;
// Errors added by pi/2 - v and pi - v (SubtractSmaller): the constant's
// 2^-107 of itself and the sum's 3u^2 of it.
constexpr double HalfPiMinusError = 0x1p-103;
constexpr double PiMinusError = 0x1p-102;

using binary64::SignOf, binary64::WithSign;

bool RoundAngle(const BoundedValue& b, double& result) { return RoundsSafely(b.v.hi, b.v.lo, b.error, result); }

// 2 asin(sqrt((1 - a)/2)) = acos a for 1/2 < a <= 1: 1 - a is exact by
// Sterbenz's lemma and its half exact.
BoundedValue AcosAboveHalf(double a) {
    BoundedValue half = AsinKernel(SquareRootOf(0.5 * (1.0 - a)));
    return {{2.0 * half.v.hi, 2.0 * half.v.lo}, 2.0 * half.error};
}

}  // namespace

double Atan(double x) {
    if (std::isnan(x)) return x + x;
    if (x == 0) return x;
    double a = std::fabs(x);
    double result;
    if (a < NearIdentityLimit) {
        return NearIdentity(x, -1.0 / 3.0, result) ? result : accurate::Atan(x);
    }
    if (a > AtanLargeLimit) {  // infinities included: 1/inf = 0
        double lo = HalfPi.lo - 1.0 / a;
        if (RoundsSafely(HalfPi.hi, lo, HalfPiMinusTinyError, result)) {
            return WithSign(result, x);
        }
        return accurate::Atan(x);
    }
    if (a > 1 && a < detail::AtanAboveOneTableLimit) {  // the common case, its bound a constant
        if (AtanAboveOneRounds(a, result)) return WithSign(result, x);
        return accurate::Atan(x);
    }
    BoundedValue v = a <= 1 ? AtanOfAtMostOne(a) : AtanOfAboveOne(a);
    if (RoundAngle(v, result)) return WithSign(result, x);
    return accurate::Atan(x);
}

double Asin(double x) {
    if (std::isnan(x)) return x + x;
    double a = std::fabs(x);
    if (a > 1) return std::numeric_limits<double>::quiet_NaN();
    if (x == 0) return x;
    double result;
    if (a < NearIdentityLimit) {
        return NearIdentity(x, 1.0 / 6.0, result) ? result : accurate::Asin(x);
    }
    BoundedValue v;
    // Region 0 by itself: its grid is known without the comparisons, and
    // the jump is cheaper where the arguments' halves repeat.
    if (a <= 0.5) {
        v = AsinKernel({a, 0.0});
    } else if (a <= AsinTableLimit) {
        v = AsinKernelUpToTableLimit(a);
    } else {  // asin a = pi/2 - acos a, at least pi/6 with acos a <= pi/3
        BoundedValue c = AcosAboveHalf(a);
        v = {SubtractSmaller(HalfPi, c.v), c.error + HalfPiMinusError};
    }
    if (RoundAngle(v, result)) return WithSign(result, x);
    return accurate::Asin(x);
}

double Acos(double x) {
    if (std::isnan(x)) return x + x;
    double a = std::fabs(x);
    if (a > 1) return std::numeric_limits<double>::quiet_NaN();
    if (x == 1) return 0.0;
    BoundedValue v;
    double result;
    if (a <= AsinTableLimit) {
        // pi/2 - asin x, at least acos(15/16) > 0.35. Tiny x makes tiny
        // products whose underflow errors (2^-1074) vanish against it. The
        // FMA build sums pi/2 with asin's terms at once (a shorter chain);
        // the portable one, bound by its operation count, runs faster with
        // asin's sum and then the difference, an absolute error 2^-103
        // more (the sum's two roundings of low parts below 2^-51, and the
        // constant's).
        if constexpr (Fused) {
            return AcosUpToTableLimitRounds(x, result) ? result : accurate::Acos(x);
        } else {
            BoundedValue s = a <= 0.5 ? AsinKernel({a, 0.0}) : AsinKernelUpToTableLimit(a);
            DoubleDouble asin = {binary64::FlipSign(s.v.hi, SignOf(x)), binary64::FlipSign(s.v.lo, SignOf(x))};
            v = {SubtractSmaller(HalfPi, asin), s.error + HalfPiMinusError};
        }
    } else {
        // acos(-a) = pi - acos a, at least 2pi/3 with acos a <= pi/3.
        v = AcosAboveHalf(a);
        if (x < 0) v = {SubtractSmaller(Pi, v.v), v.error + PiMinusError};
    }
    if (RoundAngle(v, result)) return result;
    return accurate::Acos(x);
}

}  // namespace CRMATH_PATH
}  // namespace crmath
