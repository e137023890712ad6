#include "read_back.h"

#include <cmath>
#include <cstring>
#include <string>

#include "machine.h"
#include "paths.h"
#include "result_text.h"

namespace {
constexpr double PowersOfTen[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                  1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
constexpr int LargestExactPower = 22;
constexpr double TwoTo53 = 9007199254740992.0;

// a * b == hi + lo exactly, for products far from overflow and underflow:
// with a fused multiply-add, the rounding error of the product in one
// operation; otherwise by Dekker's product, IEEE operations only. Both give
// the exact error, so both give the same bits.
template <bool Fused>
[[gnu::always_inline]] inline void ExactProduct(double a, double b, double& hi, double& lo) {
    if constexpr (Fused) {
        hi = a * b;
        lo = __builtin_fma(a, b, -hi);
        return;
    }
    constexpr double Splitter = 134217729.0;  // 2^27 + 1
    auto split = [](double x, double& high, double& low) {
        const double t = Splitter * x;
        high = t - (t - x);
        low = x - high;
    };
    double aHigh, aLow, bHigh, bLow;
    split(a, aHigh, aLow);
    split(b, bHigh, bLow);
    hi = a * b;
    lo = ((aHigh * bHigh - hi) + aHigh * bLow + aLow * bHigh) + aLow * bLow;
}

// The binary exponent e of a positive finite double: 2^(e-1) <= value < 2^e.
inline int BinaryExponent(double value) {
    std::uint64_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return static_cast<int>(bits >> 52) - 1022;
}

// A whole number below 2^52 nearest to value (ties to even), without the
// C library: adding 2^52 leaves no bits for a fraction.
inline double NearestWhole(double value) {
    constexpr double NoFractionBits = 0x1p52;
    return value < NoFractionBits ? (value + NoFractionBits) - NoFractionBits : value;
}

// The double nearest to N / power, where N = hi + step, hi an even whole
// number from 2^53 to 10^16 (a double) and step 1 or -1 (N is none). With
// q = hi / power rounded, the remainder hi + step - q power is computed
// from the exact product q power; the true quotient is within 1.5 units in
// the last place of q, so it rounds to q or a neighbour of q, which the
// remainder against half a unit of q, times power, tells. Near a half, or
// where q is a power of two (a neighbour below is nearer), false.
template <bool Fused>
[[gnu::always_inline]] inline bool QuotientOfOddWhole(double hi, double step, double power, double& result) {
    const double q = hi / power;
    double productHigh, productLow;
    ExactProduct<Fused>(q, power, productHigh, productLow);
    const double remainder = ((hi - productHigh) + step) - productLow;
    std::uint64_t bits;
    std::memcpy(&bits, &q, sizeof bits);
    if ((bits & 0xFFFFFFFFFFFFF) == 0) return false;
    const std::uint64_t unitBits = (bits & 0x7FF0000000000000) - (std::uint64_t{52} << 52);
    double unit;
    std::memcpy(&unit, &unitBits, sizeof unit);
    const double half = unit * power * 0.5;
    const double margin = half * 0x1p-30;  // far above the remainder's rounding errors
    if (std::fabs(remainder) < half - margin) result = q;
    else if (remainder > half + margin && remainder < 3 * half - margin) result = q + unit;
    else if (remainder < -half - margin && remainder > -3 * half + margin) result = q - unit;
    else return false;
    return true;
}

// The free format writes a value that is not a whole number of up to 15
// digits with 16 significant digits: the decimal D = N 10^-p nearest to it,
// 10^15 <= N < 10^16, which reads back as the double nearest to D. For
// 10^-7 <= |value| < 10^16, p is at most 22, so 10^p is a double and
// value 10^p is hi + lo exactly; N is that rounded to a whole number, and
// when N is a double too, N / 10^p is one correctly rounded division:
// the double nearest to D. A tie, or where the quotient's rounding is
// too close to call, is left to the text (false).
template <bool Fused>
[[gnu::always_inline]] inline bool QuickFreeFormat(double value, double& result) {
    const double magnitude = std::fabs(value);
    if (!(magnitude >= 1e-7 && magnitude < 1e16)) return false;
    // 10^k <= magnitude < 10^(k+1), k = 15 - p: k is floor((e - 1) log10 2)
    // or one more (78913 / 2^18 is log10 2 to within 2^-22, exact enough
    // for these exponents).
    const int exponent = BinaryExponent(magnitude);
    int p = 15 - ((exponent - 1) * 78913 >> 18);
    if (p < 0 || p > LargestExactPower) return false;
    // Both places' products, one of them chosen without a jump: which one
    // follows the data, and would be mispredicted half the time.
    double hi, lo, fewerHi, fewerLo;
    ExactProduct<Fused>(magnitude, PowersOfTen[p], hi, lo);
    ExactProduct<Fused>(magnitude, PowersOfTen[p > 0 ? p - 1 : 0], fewerHi, fewerLo);
    const bool fewer = hi > 1e16 || (hi == 1e16 && lo >= 0.0);
    hi = fewer ? fewerHi : hi;
    lo = fewer ? fewerLo : lo;
    p -= fewer;
    if (p < 0) return false;
    if (hi < 1e15 || (hi == 1e15 && lo < 0.0) || hi > 1e16) return false;
    double whole = NearestWhole(hi);
    const double fraction = (hi - whole) + lo;  // the sign of fraction - 1/2 is the exact one's
    if (fraction == 0.5 || fraction == -0.5) return false;
    const double step = fraction > 0.5 ? 1.0 : fraction < -0.5 ? -1.0 : 0.0;
    if (step != 0.0 && whole >= TwoTo53) {
        // N is odd: no double.
        if (!QuotientOfOddWhole<Fused>(whole, step, PowersOfTen[p], result)) return false;
    } else {
        whole += step;
        if (whole >= 1e16) {
            // Rounded up to the next power: 10^15 at one place fewer.
            if (p == 0) return false;
            whole = 1e15;
            --p;
        }
        result = whole / PowersOfTen[p];
    }
    if (value < 0.0) result = -result;
    return true;
}
bool QuickWithoutFma(double value, double& result) { return QuickFreeFormat<false>(value, result); }

#if defined(__x86_64__) || defined(__i386__)
[[gnu::target("fma")]] bool QuickWithFma(double value, double& result) { return QuickFreeFormat<true>(value, result); }
#endif

// The build the processor runs, chosen as the math library chooses its own.
using QuickWay = bool (*)(double, double&);
QuickWay ChooseQuickWay() {
#if defined(__x86_64__) || defined(__i386__)
    if (crmath::ActivePath() == crmath::Path::Fma) return QuickWithFma;
#endif
    return QuickWithoutFma;
}
const QuickWay Quick = ChooseQuickWay();
}  // namespace

double ReadBack(double value, std::int32_t outputMode, std::int32_t fix, std::string& text) {
    if (outputMode == op::Dec && fix < 0) {
        const double magnitude = std::fabs(value);
        // Zero and the whole numbers the free format writes in full.
        if (magnitude < 1e15 && NearestWhole(magnitude) == magnitude) return value;
        double quick;
        if (Quick(value, quick)) return quick;
    }
    text.clear();
    result_text::Append(text, value, outputMode, fix, result_text::PlainInteger, nullptr);
    return ReadDecimal(text);
}
