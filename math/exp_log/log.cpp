// Log and Log10: special values, then the table-driven logarithm (a quick
// step, then a precise one and a very precise one, in double-double
// arithmetic) and the rounding test; the accurate path takes the rare
// arguments no step decides.
#include "fp_mode.h"

#include <cmath>
#include <cstdint>
#include <limits>

#include "accurate/accurate.h"
#include "path_functions.h"
#include "exp_log/log_core.h"
#include "exp_log/log10_quick.h"

namespace crmath {
inline namespace CRMATH_PATH {

namespace {

// The precise step's relative error: Log1pPreciseError times MaxTOverLog
// and LogCombinationError (log_core.h), within 2^-70.2 in general, with a
// margin: LogPreciseError. Much less for x near 1, where the exponent and
// the table entry are 0, log(x) = log1p(t) with t = x - 1 exactly (a single
// double), no rounding in the combination, and the errors Log1pPrecise
// states relative to t shrink with t^2:
// (2^-51.4 t^2 + 2^-102) |t| (its tail's error and the truncation are
// below 2^-52.4 t^2 |t| and 2^-57 t^2 |t|, its low sums' roundings below
// 2^-52.6 t^2 |t| + 2^-103 |t|): NearOneSquareError t^2 + NearOneFloor,
// taken at the bounds on |t| below. Such x are common in practice, and
// their logarithms are often close to a midpoint by about t^2/3 relative,
// which the general bound could not resolve.
constexpr double LogPreciseError = 0x1p-69;
static_assert(explog::MaxTOverLog * explog::Log1pPreciseError + explog::LogCombinationError < LogPreciseError);
constexpr double NearOneSquareError = 0x1.85p-52;  // 2^-51.4, rounded up
constexpr double NearOneFloor = 0x1p-102;
constexpr double NearOneTiny = 0x1p-30;  // |t| below it: NearOneTinyError
constexpr double NearOneTinyError = 0x1p-98;
static_assert(NearOneSquareError * NearOneTiny * NearOneTiny + NearOneFloor < NearOneTinyError);
constexpr double NearOneSmall = 0x1p-20;  // |t| below it: NearOneSmallError
constexpr double NearOneSmallError = 0x1p-88;
static_assert(NearOneSquareError * NearOneSmall * NearOneSmall + NearOneFloor < NearOneSmallError);

double LogError(const explog::LogReduction& reduction) {
    double size = reduction.exponent == 0 && reduction.entry->logHi == 0.0 ? std::fabs(reduction.t.hi) : 1.0;
    if (size < NearOneTiny) return NearOneTinyError;
    if (size < NearOneSmall) return NearOneSmallError;
    return LogPreciseError;
}

// The very precise step's: Log1pVeryPreciseError (2^-78 |t|) times
// MaxTOverLog and LogCombinationError, 2^-77.9 in all; 2^-77 leaves a
// factor of 1.9. It takes the arguments whose logarithm lies too near a
// midpoint for the precise step (about one in 2^15), most of which it
// decides, so that few reach the accurate path.
constexpr double LogVeryPreciseError = 0x1p-77;
static_assert(explog::MaxTOverLog * explog::Log1pVeryPreciseError + explog::LogCombinationError < LogVeryPreciseError);

// The quick first step's relative error: Log1pQuickError (2^-60.9 |t|) times
// MaxTOverLog and LogCombinationError (log_core.h), 2^-60.88 in all; 2^-60
// leaves a factor of 1.8.
constexpr double LogQuickError = 0x1p-60;
static_assert(explog::MaxTOverLog * explog::Log1pQuickError + explog::LogCombinationError < LogQuickError);

// Log10 adds the product by 1/ln 10: the constant's 2^-109 and the
// double-double product's 7 2^-106 (double_double.h).
constexpr double Log10ProductError = 0x1p-103;
// Log10's quick step (log10_quick.h): 2^-60.49 in all, 2^-60 leaves a
// factor of 1.4.
constexpr double Log10QuickError = 0x1p-60;
static_assert(explog::MaxTOverLog * explog::Log10Log1pQuickError + explog::Log10CombinationError < Log10QuickError);

// The special values of both: a NaN for NaN and negative arguments, -inf
// at zero and +inf at +inf. Returns false for the others (positive
// subnormals).
bool SpecialLog(double x, double& result) {
    if (std::isnan(x)) {
        result = x + x;
    } else if (x == 0.0) {
        result = -std::numeric_limits<double>::infinity();
    } else if (x < 0.0) {
        result = std::numeric_limits<double>::quiet_NaN();
    } else if (x == std::numeric_limits<double>::infinity()) {
        result = x;
    } else {
        return false;
    }
    return true;
}

// The common arguments, the positive normal doubles, found by one unsigned
// comparison: the bits of positive doubles are ordered as their values,
// and the subtraction wraps zero, the subnormals and the negative ones round
// to large numbers (infinities and NaNs are above the bound). x = 1 is
// among them: its reduction is exactly zero and so is its logarithm, +0.
bool Common(double x) {
    using binary64::MinNormalBits, binary64::InfinityBits;
    return binary64::Bits(x) - MinNormalBits < InfinityBits - MinNormalBits;
}

DoubleDouble ToLog10(DoubleDouble log) { return Multiply(log, DoubleDouble{explog::InvLn10Hi, explog::InvLn10Lo}); }

// Rounds log(x), or log10(x) when Decimal, from log(x) within the relative
// error given.
template <bool Decimal>
bool RoundsAs(DoubleDouble log, double error, double& result) {
    if constexpr (Decimal) {
        log = ToLog10(log);
        error += Log10ProductError;
    }
    return explog::RoundsSafelyRelative(log.hi, log.lo, error, explog::NormalisedLow, result);
}

// The quick step's rounding of log(x), or log10(x) when Decimal.
template <bool Decimal>
bool QuickRoundsAs(const explog::LogReduction& reduction, double& result) {
    if constexpr (Decimal) {
        DoubleDouble log10 = explog::Log10Quick(reduction);
        return explog::RoundsSafelyRelative(log10.hi, log10.lo, Log10QuickError, explog::UnnormalisedLogLow, result);
    }
    DoubleDouble log = explog::CombineLogUnnormalised(reduction, explog::Log1pQuick(reduction.t));
    return explog::RoundsSafelyRelative(log.hi, log.lo, LogQuickError, explog::UnnormalisedLogLow, result);
}

// The precise step, for the arguments whose quick step could round either
// way, then the very precise one, and the accurate path when neither
// rounds. It reduces x again
// (the same reduction: the steps are deterministic), so that the quick
// step's reduced argument need not be kept across its rounding test: out
// of line, the quick step's path keeps no stack frame.
template <bool Decimal>
[[gnu::noinline]] double PreciseLogarithm(double x) {
    explog::LogReduction reduction = explog::ReduceLog(x);
    DoubleDouble log = explog::CombineLog(reduction, explog::Log1pPrecise(reduction.t));
    double result;
    if (RoundsAs<Decimal>(log, LogError(reduction), result)) return result;
    log = explog::CombineLog(reduction, explog::Log1pVeryPrecise(reduction.t));
    if (RoundsAs<Decimal>(log, LogVeryPreciseError, result)) return result;
    return Decimal ? accurate::Log10(x) : accurate::Log(x);
}

// The quick step first, the precise one when the quick one's result could
// round either way.
template <bool Decimal>
double Logarithm(double x) {
    double result;
    if (!Common(x) && SpecialLog(x, result)) return result;
    if (QuickRoundsAs<Decimal>(explog::ReduceLog(x), result)) return result;
    return PreciseLogarithm<Decimal>(x);
}

}  // namespace

double Log(double x) { return Logarithm<false>(x); }
double Log10(double x) { return Logarithm<true>(x); }

}  // namespace CRMATH_PATH
}  // namespace crmath
