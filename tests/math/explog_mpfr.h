// MPFR as the reference of the Exp, Log, Log10 and Pow tests: correctly
// rounded doubles, and the error of a double-double against the exact value.
#pragma once

#include <mpfr.h>

#include "common/double_double.h"

namespace explogtest {

using UnaryMpfr = int (*)(mpfr_ptr, mpfr_srcptr, mpfr_rnd_t);

// Sets MPFR's exponent range to that of doubles, subnormals included.
void UseDoubleRange();

// f(x), or pow(x, y), rounded once to the nearest double, ties to even, with
// subnormal results on the subnormal grid and overflow to an infinity.
double Reference(UnaryMpfr f, double x);
double ReferencePow(double x, double y);

// The relative error of hi + lo against f(x) 2^-k, or x^y 2^-k, the
// exact values taken at 256 bits: the error of a core's result at its own
// scale.
double RelativeError(UnaryMpfr f, double x, crmath::DoubleDouble value, int k = 0);
double PowRelativeError(double x, double y, crmath::DoubleDouble value, int k);

}  // namespace explogtest
