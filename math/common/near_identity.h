// Odd functions near zero: f(x) = x + c x^3 + O(x^5) for tiny x.
#pragma once

#include <cmath>

#include "common/double_double.h"

namespace crmath {
inline namespace CRMATH_PATH {

// Arguments below this take NearIdentity: then x^2 < 2^-52.
constexpr double NearIdentityLimit = 0x1p-26;

// f(x) rounded, for |x| < NearIdentityLimit and f = sin, tan, asin or atan
// (c = -1/6, 1/3, 1/6, -1/3; the next Taylor coefficient is below 1 in
// magnitude). The dropped terms are below |x|^5 < 2^-104 |x|, and c x^3 is
// formed with relative error 4u: 2^-51 |x|^3 < 2^-103 |x|; 2^-100 |x|
// covers both (NearIdentityError). Where x^3 underflows, its absolute error (2^-1075) is far
// below half an ulp of x, which the result is then within. Returns false
// when the result could round either way.
constexpr double NearIdentityError = 0x1p-100;  // of |x|

inline bool NearIdentity(double x, double c, double& result) {
    return RoundsSafely(x, c * (x * x * x), std::fabs(x) * NearIdentityError, result);
}

}  // namespace CRMATH_PATH
}  // namespace crmath
