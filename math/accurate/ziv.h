// What the accurate functions share: the multi-precision kernels and
// constants, each function's one evaluation at a given precision, and Ziv's
// strategy that repeats it: evaluate at a working precision, test whether
// the error bound decides the rounding, and if not evaluate again with more
// bits. W below is a precision in bits, 32 * Limbs().
#pragma once

#include <limits>

#include "accurate/big_float.h"
#include "accurate/constants.h"

namespace crmath::accurate {

// What the accurate functions return for an argument outside their
// contract (non-finite, or outside the domain): a NaN, never a loop.
inline double OutsideContract() { return std::numeric_limits<double>::quiet_NaN(); }

// The constants truncated to the precision (relative error below 2^(1 - W)).
inline BigFloat PiOverTwo(int limbs) { return BigFloat::FromFraction(constants::PiOverFour, 1, limbs); }
inline BigFloat LnTwo(int limbs) { return BigFloat::FromFraction(constants::Ln2, 0, limbs); }
inline BigFloat LnTen(int limbs) { return BigFloat::FromFraction(constants::Ln10OverFour, 2, limbs); }

// exp(t) with relative error below 2^(23 - W) for the exact t given. Beyond
// the range of doubles, where t > 709.8 (exp(t) > DBL_MAX + ulp/2, which is
// about e^709.7827) or t < -745.2 (exp(t) < 2^-1075, about e^-745.13), it
// returns a stand-in that rounds to infinity or to zero: 2^2000 or 2^-2000.
BigFloat ExpKernel(const BigFloat& t);

// log(x) for x > 0, relative error below 2^(12 - W).
BigFloat LogKernel(const BigFloat& x);

// atan(u), relative error below 2^(13 - W).
BigFloat AtanKernel(const BigFloat& u);

// One evaluation of each accurate function at a given precision: the step
// that Ziv's loop repeats with more bits. Each stores in value an
// approximation with relative error below 2^(ErrorBudgetBits - W), W = 32 *
// limbs, and returns false when it cannot meet that bound at this
// precision. The arguments are those of the accurate functions' contract
// (accurate.h); PowOf is the general case of Pow, after its exact cases.
bool SinOf(double x, int limbs, BigFloat& value);
bool CosOf(double x, int limbs, BigFloat& value);
bool TanOf(double x, int limbs, BigFloat& value);
bool AsinOf(double x, int limbs, BigFloat& value);
bool AcosOf(double x, int limbs, BigFloat& value);
bool AtanOf(double x, int limbs, BigFloat& value);
bool ExpOf(double x, int limbs, BigFloat& value);
bool LogOf(double x, int limbs, BigFloat& value);
bool Log10Of(double x, int limbs, BigFloat& value);
bool PowOf(double x, double y, int limbs, BigFloat& value);

// Working precisions in 32-bit words. 192 bits already decide every
// argument of the published worst-case searches (the hardest need about 120
// bits); the last, 1920 bits, is the most that the 3072 bits of 2/pi allow
// for reducing any double argument of the trigonometric functions.
constexpr int PrecisionSchedule[] = {6, 10, 18, 34, 60};

// An evaluation at W = 32 * limbs bits promises a relative error below
// 2^(ErrorBudgetBits - W). The functions' comments bound their errors by at
// most 2^(25 - W) (pow; tests measure at most 2^(20 - W)), so the budget
// leaves a margin of 2^15 for any slip in those bounds.
constexpr int ErrorBudgetBits = 40;

// evaluate(limbs, value) stores an approximation of the function's value at
// the given precision and returns false when it cannot meet the budget
// there (a trigonometric argument too close to a multiple of pi/2 for the
// bits of 2/pi in use). If even the last precision does not decide, which
// happens only for a value exactly halfway between two doubles (the callers
// rule those out before), the nearest double to the last approximation is
// returned: the loop always ends.
template <typename Evaluate>
double RoundCorrectly(Evaluate evaluate) {
    BigFloat best;
    double result = 0.0;
    for (int limbs : PrecisionSchedule) {
        BigFloat value;
        if (!evaluate(limbs, value)) continue;
        if (RoundsAlike(value, 32 * limbs - ErrorBudgetBits, result)) return result;
        best = value;
    }
    return best.ToDouble();
}

}  // namespace crmath::accurate
