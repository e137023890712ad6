// Reduction of a trigonometric argument modulo pi/2 for the accurate path.
#pragma once

#include "accurate/big_float.h"

namespace crmath::accurate {

// Writes the finite x as r + quadrant * pi/2 + 2 pi k, with |r| <= pi/4
// (plus a hair) and quadrant in 0..3, r at the precision `limbs` with
// relative error below 2^(4 - W). Returns false when the 3072 bits of 2/pi
// do not suffice for that, which would take an x within 2^-120 (relative
// to pi/2) of a multiple of pi/2 beyond what any double comes (about
// 2^-62).
bool ReduceQuadrant(double x, int limbs, BigFloat& r, int& quadrant);

}  // namespace crmath::accurate
