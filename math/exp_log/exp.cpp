// Exp: special values, then the table-driven core (a quick step in doubles,
// then one in double-double arithmetic), rounded once on the final scale;
// the accurate path takes the rare arguments whose result the core cannot
// round with certainty.
#include "fp_mode.h"

#include <cmath>
#include <cstdint>
#include <limits>

#include "accurate/accurate.h"
#include "path_functions.h"
#include "exp_log/exp_core.h"

namespace crmath {
inline namespace CRMATH_PATH {

namespace {

using explog::ExpOverflowBound, explog::ExpUnderflowBound;

// Below 2^-54 in magnitude e^x is within half an ulp of 1 on either side
// (the doubles next to 1 are 2^-52 above and 2^-53 below), and so is 1 + x.
constexpr double NearZero = 0x1p-54;

// The common arguments, NearZero <= |x| < 708 (inside both bounds, so
// none of the cases above), found by one unsigned comparison: the bits of
// non-negative doubles are ordered as their values, and the subtraction
// wraps those below NearZero round to large numbers.
bool Common(double x) {
    constexpr std::uint64_t Low = binary64::Bits(NearZero);
    constexpr std::uint64_t High = binary64::Bits(708.0);
    return (binary64::Bits(x) & binary64::MagnitudeMask) - Low < High - Low;
}

// The special values and certain results outside the common range: a NaN,
// an overflow, a zero, or 1 + x near zero. Returns false for the others.
bool Special(double x, double& result) {
    if (std::isnan(x)) {
        result = x + x;
    } else if (x > ExpOverflowBound) {
        result = std::numeric_limits<double>::infinity();
    } else if (x < ExpUnderflowBound) {
        result = 0.0;
    } else if (std::fabs(x) < NearZero) {
        result = 1.0 + x;
    } else {
        return false;
    }
    return true;
}

// The precise step, for the arguments whose quick step could round either
// way, and the accurate path when this one's could too. It reduces x again
// (the same deterministic reduction), so that the quick step's reduced
// argument need not be kept across its rounding test: out of line, the
// quick step's path keeps no stack frame.
[[gnu::noinline]] double PreciseExp(double x) {
    explog::ScaledDoubleDouble m = explog::ExpCore(explog::ReduceExp(x));
    double result;
    if (explog::RoundScaled(m.hi, m.lo, explog::ExpCoreError, explog::ExpCoreLowBound, m.k, result)) return result;
    return accurate::Exp(x);
}

}  // namespace

double Exp(double x) {
    double result;
    if (!Common(x) && Special(x, result)) return result;
    explog::ScaledDoubleDouble m = explog::ExpQuick(explog::ReduceExp(x));
    if (explog::RoundScaled(m.hi, m.lo, explog::ExpQuickError, explog::ExpQuickLowBound, m.k, result)) return result;
    return PreciseExp(x);
}

}  // namespace CRMATH_PATH
}  // namespace crmath
