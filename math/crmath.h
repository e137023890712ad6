// Correctly rounded elementary functions of double arguments.
//
// Every function returns the double nearest the exact value of the function
// at its argument (ties to even), for every double argument, subnormal
// results included; an overflowing result is an infinity. The results are the
// same bits on every platform: only IEEE double additions, subtractions,
// multiplications, divisions and square roots, with no contraction into
// fused operations and no call into the platform's math library.
//
// Special values follow C99 Annex F: a domain error gives a NaN (log of a
// negative number, asin and acos outside [-1, 1], a negative base raised to
// a non-integral exponent), infinities and signed zeros as the annex lists
// them for each function (pow(x, +-0) = 1 for every x, pow(1, y) = 1 for
// every y, pow(-1, +-inf) = 1, ...).
#pragma once

namespace crmath {

#include "function_declarations.inc"

}  // namespace crmath
