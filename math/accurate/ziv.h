// Ziv's strategy for the accurate path: evaluate at a working precision,
// test whether the error bound decides the rounding, and if not evaluate
// again with more bits.
#pragma once

#include "accurate/big_float.h"

namespace crmath::accurate {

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
