// The slow and accurate path behind the fast functions of crmath.h: the same
// functions evaluated in multi-precision arithmetic with a precision that
// grows until the result's rounding is decided (Ziv's strategy).
//
// A fast path calls one of these only when its own result could round either
// way, which is rare, so these are written for clarity and certainty, not
// speed. Each returns the correctly rounded result, subnormal results and
// overflow included, for every finite argument of the function's domain
// except those whose result is an exact zero, which the callers return
// themselves: zero arguments of Sin, Tan, Asin and Atan, x == 1 for Log,
// Log10 and Acos. Pow takes x > 0 (the caller derives the sign for a
// negative base with an integral exponent) and any finite y. An argument
// outside the contract gives a NaN.
#pragma once

namespace crmath::accurate {

#include "function_declarations.inc"

}  // namespace crmath::accurate
