// Payne-Hanek reduction: the product of x by the bits of 2/pi it needs.
#include "fp_mode.h"

#include "reduction/reduce_pi_over_two.h"

#include <bit>
#include <cmath>
#include <cstdint>

#include "accurate/constants.h"
#include "common/pi.h"

namespace crmath {
inline namespace CRMATH_PATH {
namespace detail {
namespace {

// The window of 2/pi that Payne-Hanek multiplies: 8 words, 256 bits.
constexpr int WindowWords = 8;
constexpr int ProductWords = WindowWords + 2;

// Bits [pos, pos + 64) of a little-endian number of ProductWords words,
// zeros outside it.
std::uint64_t BitsAt(const std::uint32_t* words, int pos) {
    auto word = [words](int i) -> std::uint64_t { return (i >= 0 && i < ProductWords) ? words[i] : 0; };
    int index = pos >> 5;  // floor(pos / 32), pos may be negative
    int shift = pos & 31;
    std::uint64_t low = word(index) | (word(index + 1) << 32);
    std::uint64_t high = word(index + 2);
    return shift == 0 ? low : (low >> shift) | (high << (64 - shift));
}

// m * (words j0 ... j0 + 7 of 2/pi) into `product`, least significant word
// first. Each step adds at most (2^32 - 1)^2 + 2 (2^32 - 1) = 2^64 - 1.
void MultiplyWindow(std::uint64_t m, int j0, std::uint32_t* product) {
    std::uint32_t window[WindowWords];
    for (int i = 0; i < WindowWords; ++i) {
        window[i] = constants::TwoOverPi[j0 + WindowWords - 1 - i];
    }
    for (int i = 0; i < ProductWords; ++i) product[i] = 0;
    const std::uint64_t halves[2] = {m & 0xffffffffu, m >> 32};
    for (int h = 0; h < 2; ++h) {
        std::uint64_t carry = 0;
        for (int i = 0; i < WindowWords; ++i) {
            std::uint64_t t = halves[h] * window[i] + product[i + h] + carry;
            product[i + h] = static_cast<std::uint32_t>(t);
            carry = t >> 32;
        }
        product[WindowWords + h] = static_cast<std::uint32_t>(carry);
    }
}

// A 192-bit fraction f1:f2:f3 (binary point before f1), |value| <= 1/2,
// f1 != 0, as a double-double: the 106 bits after its leading one,
// truncated (a relative error below 2^-105).
DoubleDouble FractionToDouble(std::uint64_t f1, std::uint64_t f2, std::uint64_t f3) {
    int zeros = std::countl_zero(f1);
    if (zeros > 0) {
        f1 = (f1 << zeros) | (f2 >> (64 - zeros));
        f2 = (f2 << zeros) | (f3 >> (64 - zeros));
    }
    // f1:f2 now starts with a one: its top 53 bits, then the next 53.
    auto top = static_cast<std::int64_t>(f1 >> 11);
    auto next = static_cast<std::int64_t>(((f1 & 0x7ff) << 42) | (f2 >> 22));
    double scale = binary64::PowerOfTwo(-binary64::SignificandBits - zeros);
    return FastTwoSum(static_cast<double>(top) * scale, static_cast<double>(next) * scale * 0x1p-53);
}

}  // namespace

// x = m 2^e with m < 2^53. The words of 2/pi before word j0 (bits of weight
// 2^-p, p <= 32 j0 <= e - 3) give m 2^(e-p), multiples of 8, which change
// neither k mod 4 nor the fraction; so the product of m by the 256-bit window
// from j0 on has its binary point at bit 32 (j0 + 8) - e, which is between
// 222 and 309, and the words after the window add less than m units of its
// last bit: an absolute error below 2^(53 - 222) = 2^-169 in the fraction.
// The fraction, rounded to the nearest integer k, is taken to 192 bits
// (error 2^-192); as |x mod pi/2| > 2^-62 for every double (the published
// searches for the worst cases of the reduction show it), its first word is
// never zero, so the relative error is below 2^-169+64 + 2^-192+64 + 2^-105
// (FractionToDouble) + 7u^2 + u^2 (the product by pi/2) < 2^-102,
// PayneHanekError.

bool PayneHanek(double x, ReducedAngle& out) {
    // x = m 2^e, m the 52 fraction bits with the implicit leading one (x is
    // normal here).
    binary64::IntegerSignificand significand = binary64::DecomposeNormal(x);
    int e = significand.e;
    std::uint64_t m = significand.m;
    int j0 = e >= 3 ? (e - 3) / 32 : 0;
    std::uint32_t product[ProductWords];
    MultiplyWindow(m, j0, product);
    int point = 32 * (j0 + WindowWords) - e;
    std::uint64_t k = BitsAt(product, point);
    std::uint64_t f1 = BitsAt(product, point - 64);
    std::uint64_t f2 = BitsAt(product, point - 128);
    std::uint64_t f3 = BitsAt(product, point - 192);
    bool negative = (f1 >> 63) != 0;  // fraction >= 1/2: round k up
    if (negative) {                   // 1 - fraction, as the two's complement of its bits
        k += 1;
        f1 = ~f1;
        f2 = ~f2;
        f3 = ~f3 + 1;
        if (f3 == 0 && ++f2 == 0) ++f1;
    }
    if (f1 == 0) return false;
    DoubleDouble r = Multiply(FractionToDouble(f1, f2, f3), HalfPi);
    if (negative) r = {-r.hi, -r.lo};
    out.r = r;
    out.quadrant = static_cast<unsigned>(k & 3u);
    return true;
}

}  // namespace detail
}  // namespace CRMATH_PATH
}  // namespace crmath
