// The special cases of Pow: those whose result needs no logarithm.
#pragma once

namespace crmath::explog {

enum class Parity { NotInteger, Even, Odd };

// Whether the finite y is an integer, and if so whether it is odd.
Parity ClassifyInteger(double y);

// The special values of C99 Annex F for pow (NaNs, zeros, infinities, a
// base of 1, an exponent of 0, a negative base with a non-integral
// exponent). Returns false, leaving result alone, for finite nonzero x and
// finite nonzero y with x != 1 and x > 0 or y integral.
bool SpecialPow(double x, double y, double& result);

}  // namespace crmath::explog
