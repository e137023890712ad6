// Pow's whole exponents on lanes: whole_power.h's exact powers by products,
// for a lane's own exponent n from 3 to 64.
//
// One binary powering, right to left over the bits of n as ExactWholePower
// goes: the same products in the same order, each checked for exactness as
// IsExact checks it (the squares only while bits of n are left), so that a
// lane's flag is ExactWholePower's answer for |x| and its product then the
// same double.
//
// The products of the same powering, taken as plain products, are
// WholePower's answer for a small whole base (|x| < 2^26.5): the order of
// the products differs from WholePower's, but every factor is a whole
// number of size 0, 1 or at least 1, so while each exact product stays below
// ExactLimit it is exact in either order, and the first one that reaches
// it keeps every later one there (the square of the leading bit, which both
// orders form, is a factor of the result). So the result is below
// ExactLimit in size exactly when WholePower's is, and then both are x^n.
#pragma once

#include <cstdint>

#include "pow/whole_power.h"
#include "vector/lanes.h"

namespace crmath {
inline namespace CRMATH_PATH {
namespace lanes {

// whole_power.h's IsExact for a TwoProduct of non-negative factors.
inline I IsExact(DD p) {
    constexpr double LeastExactProduct = 0x1p-968;
    return (p.lo == 0.0) & (p.hi >= LeastExactProduct) & (p.hi < __builtin_inf());
}

struct WholePowers {
    D power;  // the product of the powering, |x|^n where exact
    I exact;  // ExactWholePower(|x|, n) succeeds
};

// |x|^n for each lane's n from 3 to 64 (0 where the lane has none, whose
// results are unused). The loop runs while some lane has bits of n left and
// either an exact product so far or a small whole base (small), whose plain
// products are wanted whether exact or not.
//
// A significand of more than 27 bits has a square of more than 53, never
// exact: a set bit among the lowest 26 of |x|'s fraction settles that its
// first square fails, and the loop need not run for the lane (nor at all
// for an ordinary vector of such bases).
inline WholePowers WholePowersOf(D ax, U n, I small) {
    constexpr std::uint64_t LowBits = (std::uint64_t{1} << 26) - 1;
    I odd = AsMask(n & 1) != 0;
    D power = Select(odd, ax, Splat(1.0));
    // The first product, 1 |x|, is exact unless |x| is too small for IsExact.
    I exact = ((Bits(ax) & LowBits) == 0) & (~odd | (ax >= 0x1p-968));
    D square = ax;
    U left = n >> 1;
    while (Lanes::Mask((AsMask(left) != 0) & (exact | small)) != 0) {
        I more = AsMask(left) != 0;
        DD s = TwoProduct(square, square);
        exact &= ~more | IsExact(s);
        square = s.hi;
        I bit = AsMask(left & 1) != 0;
        DD p = TwoProduct(power, square);
        exact &= ~bit | IsExact(p);
        power = Select(bit, p.hi, power);
        left >>= 1;
    }
    return {power, exact};
}

}  // namespace lanes
}  // namespace CRMATH_PATH
}  // namespace crmath
