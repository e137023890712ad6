// One evaluation of each accurate function at a given precision: the step
// that Ziv's loop repeats with more bits. Each stores in value an
// approximation with relative error below 2^(ErrorBudgetBits - W), W = 32 *
// limbs (accurate_ziv.h), and returns false when it cannot meet that bound
// at this precision. The arguments are those of the accurate functions'
// contract; PowOf is the general case of Pow, after its exact cases.
#pragma once

#include "accurate/big_float.h"

namespace crmath::accurate {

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

}  // namespace crmath::accurate
