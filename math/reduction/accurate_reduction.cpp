// Payne-Hanek reduction in integers: |x| * 2/pi from just the words of 2/pi
// that matter, so that the reduced argument keeps its relative precision
// for any double, up to DBL_MAX.
#include "fp_mode.h"

#include "reduction/accurate_reduction.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>

#include "accurate/ziv.h"
#include "accurate/constants.h"
#include "common/binary64.h"

namespace crmath::accurate {

namespace {

using std::uint32_t;
using std::uint64_t;

// The largest double below pi/4: arguments up to it need no reduction.
constexpr double PiOverFourBelow = 0.7853981633974483;

// Extra bits of 2/pi kept beyond the working precision, so that a reduced
// argument as small as 2^-126 (in units of pi/2) still has W + 2 correct
// bits; the closest any double comes to a multiple of pi/2 is near 2^-62.
constexpr int ReductionGuardBits = 128;

constexpr int WindowCapacity = constants::Words + 3;

bool BitOf(const uint32_t* w, int len, int i) { return i >= 0 && i < 32 * len && ((w[i / 32] >> (i % 32)) & 1) != 0; }

// product[0..len+2) = window[0..len) * m, for m < 2^64.
void MultiplyWindow(const uint32_t* window, int len, uint64_t m, uint32_t* product) {
    uint32_t halves[2] = {static_cast<uint32_t>(m), static_cast<uint32_t>(m >> 32)};
    std::fill(product, product + len + 2, 0u);
    for (int h = 0; h < 2; ++h) {
        uint64_t carry = 0;
        for (int i = 0; i < len; ++i) {
            uint64_t cur = uint64_t{window[i]} * halves[h] + product[i + h] + carry;
            product[i + h] = static_cast<uint32_t>(cur);
            carry = cur >> 32;
        }
        product[len + h] = static_cast<uint32_t>(carry);
    }
}

// Keeps the low s bits of w[0..len); when negate, replaces them by 2^s
// minus them (two's complement within s bits).
void LowBits(uint32_t* w, int len, int s, bool negate) {
    uint64_t carry = 1;
    for (int i = 0; i < len; ++i) {
        if (negate) {
            uint64_t v = uint64_t{static_cast<uint32_t>(~w[i])} + carry;
            w[i] = static_cast<uint32_t>(v);
            carry = v >> 32;
        }
        int below = s - 32 * i;  // bits of this word to keep
        if (below <= 0) w[i] = 0;
        else if (below < 32) w[i] &= (uint32_t{1} << below) - 1;
    }
}

}  // namespace

// |x| = M 2^q with M < 2^53, and 2/pi = sum of w_j 2^(-32 j), j >= 1. The
// terms M w_j 2^(q - 32 j) with q - 32 j >= 2 are multiples of 4 and cannot
// change the quadrant, so the sum starts at the first other word; it stops
// at the word `last` that leaves W + 128 bits below the binary point after
// the 53 that M may shift in. The words kept form the integer window, and
// A = M * window carries s = 32 last - q bits after the point: the quadrant
// is bits s and s + 1, the fraction f the bits below, taken as f - 1 with
// the next quadrant when f >= 1/2. The words left out add less than
// 2^(53 - s) to f: that is f's error.
bool ReduceQuadrant(double x, int limbs, BigFloat& r, int& quadrant) {
    if (std::fabs(x) <= PiOverFourBelow) {
        r = BigFloat::FromDouble(x, limbs);
        quadrant = 0;
        return true;
    }
    binary64::IntegerSignificand significand = binary64::DecomposeNormal(x);  // |x| > pi/4 is normal
    uint64_t m = significand.m;
    int q = significand.e;
    int w = 32 * limbs;
    int first = 1 + std::max(0, (q - 2) / 32);
    int last = std::min(constants::Words, (q + binary64::SignificandBits + w + ReductionGuardBits + 31) / 32);
    int len = last - first + 1;
    uint32_t window[WindowCapacity];
    for (int i = 0; i < len; ++i) window[i] = constants::TwoOverPi[last - 1 - i];
    uint32_t a[WindowCapacity + 2];
    MultiplyWindow(window, len, m, a);
    int s = 32 * last - q;
    quadrant = (BitOf(a, len + 2, s) ? 1 : 0) + (BitOf(a, len + 2, s + 1) ? 2 : 0);
    bool upper = BitOf(a, len + 2, s - 1);
    if (upper) quadrant = (quadrant + 1) & 3;
    LowBits(a, len + 2, s, upper);
    BigFloat f = BigFloat::FromWide(a, len + 2, -s, upper, limbs);
    // f's relative error must stay below 2^-(W + 2).
    if (f.IsZero() || binary64::SignificandBits - s - (f.Exponent() - 1) > -w - 2) return false;
    r = f * PiOverTwo(limbs);
    if (x < 0) {
        r = r.Negated();
        quadrant = (4 - quadrant) & 3;
    }
    return true;
}

}  // namespace crmath::accurate
