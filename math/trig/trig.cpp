// sin, cos and tan: reduction to |r| <= pi/4, the table-driven kernels, and
// the rounding test with the accurate path behind it.
#include "fp_mode.h"

#include <cmath>
#include <limits>

#include "accurate/accurate.h"
#include "path_functions.h"
#include "common/near_identity.h"
#include "reduction/reduce_pi_over_two.h"
#include "trig/kernels.h"

namespace crmath {
inline namespace CRMATH_PATH {
namespace {

// The double nearest pi/4, just below it: arguments up to it are their own
// reduced argument.
constexpr double PiOverFour = 0x1.921fb54442d18p-1;

// tan: the kernel's error and the reduction's (a relative error e of r
// moves tan r by 2r/sin(2r) e <= pi/2 e), with room: 2^-69.5 + 2^-79.3 <
// 2^-69.
constexpr double TanError = 0x1p-69;
static_assert(TanKernelError + 2 * ReductionError < TanError);

// x = k pi/2 + r; false when the reduction cannot vouch for r.
bool Reduce(double x, ReducedAngle& out) {
    if (std::fabs(x) <= PiOverFour) {
        out = {{x, 0.0}, 0};
        return true;
    }
    return ReduceHalfPi(x, out);
}

bool IsNanOrInfinite(double x) { return !(std::fabs(x) <= std::numeric_limits<double>::max()); }

}  // namespace

double Sin(double x) {
    if (IsNanOrInfinite(x)) return x - x;  // NaN for both
    if (x == 0) return x;
    double result;
    if (std::fabs(x) < NearIdentityLimit) {
        return NearIdentity(x, -1.0 / 6.0, result) ? result : accurate::Sin(x);
    }
    ReducedAngle a;
    if (!Reduce(x, a)) return accurate::Sin(x);
    // The kernel's error bound takes in the reduction's: a relative error e
    // of r changes sin r and cos r by at most e relatively, as r cot r <= 1
    // and r tan r <= 1 for |r| <= pi/4.
    BoundedValue s = SinOfQuadrant(PrepareSinCos(a.r), a.quadrant, ReductionError);
    if (RoundsSafely(s.v.hi, s.v.lo, s.error, result)) return result;
    return accurate::Sin(x);
}

double Cos(double x) {
    if (IsNanOrInfinite(x)) return x - x;
    double result;
    if (std::fabs(x) < NearIdentityLimit) {
        // cos x = 1 - x^2/2 + O(x^4), x^4 < 2^-104; x^2/2 rounded: 2^-105;
        // CosNearZeroError covers both.
        constexpr double CosNearZeroError = 0x1p-100;
        if (RoundsSafely(1.0, -0.5 * (x * x), CosNearZeroError, result)) return result;
        return accurate::Cos(x);
    }
    ReducedAngle a;
    if (!Reduce(x, a)) return accurate::Cos(x);
    // cos(k pi/2 + r) = sin((k + 1) pi/2 + r).
    BoundedValue c = SinOfQuadrant(PrepareSinCos(a.r), a.quadrant + 1u, ReductionError);
    if (RoundsSafely(c.v.hi, c.v.lo, c.error, result)) return result;
    return accurate::Cos(x);
}

double Tan(double x) {
    if (IsNanOrInfinite(x)) return x - x;
    if (x == 0) return x;
    double result;
    if (std::fabs(x) < NearIdentityLimit) {
        return NearIdentity(x, 1.0 / 3.0, result) ? result : accurate::Tan(x);
    }
    ReducedAngle a;
    if (!Reduce(x, a)) return accurate::Tan(x);
    DoubleDouble v = TanOfQuadrant(a.r, a.quadrant);
    if (RoundsSafely(v.hi, v.lo, std::fabs(v.hi) * TanError, result)) return result;
    return accurate::Tan(x);
}

}  // namespace CRMATH_PATH
}  // namespace crmath
