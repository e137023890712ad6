#include "read_back.h"

#include <cmath>
#include <string>

#include "machine.h"
#include "result_text.h"

namespace {
constexpr double PowersOfTen[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                  1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
constexpr int LargestExactPower = 22;
constexpr double TwoTo53 = 9007199254740992.0;

// a * b == hi + lo exactly (Dekker's product, IEEE operations only), for
// products far from overflow and underflow.
void ExactProduct(double a, double b, double& hi, double& lo) {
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

// The free format writes a value that is not a whole number of up to 15
// digits with 16 significant digits: the decimal D = N 10^-p nearest to it,
// 10^15 <= N < 10^16, which reads back as the double nearest to D. For
// 10^-7 <= |value| < 10^16, p is at most 22, so 10^p is a double and
// value 10^p is hi + lo exactly; N is that rounded to a whole number, and
// when N is a double too, N / 10^p is one correctly rounded division:
// the double nearest to D. A tie, or an N that is no double, is left to
// the text (false).
bool QuickFreeFormat(double value, double& result) {
    const double magnitude = std::fabs(value);
    if (!(magnitude >= 1e-7 && magnitude < 1e16)) return false;
    int exponent;
    std::frexp(magnitude, &exponent);
    // 10^k <= magnitude < 10^(k+1) with k = 15 - p: a first guess, then checked.
    int p = 15 - static_cast<int>(std::floor((exponent - 1) * 0.30102999566398120));
    double hi = 0.0, lo = 0.0;
    for (int tries = 0; tries < 3; ++tries) {
        if (p < 0 || p > LargestExactPower) return false;
        ExactProduct(magnitude, PowersOfTen[p], hi, lo);
        if (hi < 1e15 || (hi == 1e15 && lo < 0.0)) ++p;
        else if (hi > 1e16 || (hi == 1e16 && lo >= 0.0)) --p;
        else break;
    }
    if (hi < 1e15 || hi > 1e16) return false;
    double whole = std::nearbyint(hi);
    const double fraction = (hi - whole) + lo;  // the sign of fraction - 1/2 is the exact one's
    if (fraction == 0.5 || fraction == -0.5) return false;
    if (fraction > 0.5 || fraction < -0.5) {
        // From 2^53 on, the whole number next to a double is none.
        if (whole >= TwoTo53) return false;
        whole += fraction > 0.5 ? 1.0 : -1.0;
    }
    if (whole >= 1e16) {
        // Rounded up to the next power: 10^15 at one place fewer.
        if (p == 0) return false;
        whole = 1e15;
        --p;
    }
    result = whole / PowersOfTen[p];
    if (value < 0.0) result = -result;
    return true;
}
}  // namespace

double ReadBack(double value, std::int32_t outputMode, std::int32_t fix) {
    if (outputMode == op::Dec && fix < 0) {
        const double magnitude = std::fabs(value);
        // Zero and the whole numbers the free format writes in full.
        if (magnitude < 1e15 && std::floor(magnitude) == magnitude) return value;
        double quick;
        if (QuickFreeFormat(value, quick)) return quick;
    }
    thread_local std::string text;
    text.clear();
    result_text::Append(text, value, outputMode, fix, result_text::PlainInteger, nullptr);
    return ReadDecimal(text);
}
