// exp, log and log10 in multi-precision arithmetic. Error bounds are in
// units of u = 2^(2 - W), the relative error of one BigFloat operation.
#include "fp_mode.h"

#include <cmath>

#include "accurate/accurate.h"
#include "accurate/ziv.h"

namespace crmath::accurate {

namespace {

// exp(r) == exp(r / 2^ExpHalvings)^(2^ExpHalvings): with |r| <= 0.35 the
// series argument is below 2^-13, so each Taylor term gains at least 13
// bits, while the squarings multiply the relative error by only 2^12.
constexpr int ExpHalvings = 12;

// The series stop once a term falls below 2^-(W + SeriesGuardBits) of the
// sum's scale; what is left is smaller still, the terms shrinking
// geometrically.
constexpr int SeriesGuardBits = 8;

// Upper bounds on the number of terms, far above what the stopping rule
// needs at 2048 bits (160 for exp, 410 for the log series); they only
// guarantee that the loops end.
constexpr std::uint32_t MaxExpTerms = 1000;
constexpr std::uint32_t MaxLogDivisor = 4000;

// The reduced mantissa m of log(x) = e ln 2 + log(m) lies in [sqrt(2)/2,
// sqrt(2)]; this is sqrt(2) rounded, any nearby threshold would do.
constexpr double Sqrt2 = 1.4142135623730951;

// exp(s) for |s| < 2^-13 by its Taylor series: with k terms each carrying
// at most 2k u from its products and quotients, and one truncation for each
// of at most 160 additions, the error is below 161 u.
BigFloat ExpSeries(const BigFloat& s) {
    int n = s.Limbs();
    BigFloat one = BigFloat::FromDouble(1.0, n);
    BigFloat sum = one;
    BigFloat term = one;
    for (std::uint32_t i = 1; i < MaxExpTerms; ++i) {
        term = DivideSmall(term * s, i);
        if (term.IsZero() || term.Exponent() < -32 * n - SeriesGuardBits) break;
        sum = sum + term;
    }
    return sum;
}

// 2 atanh(z) = log((1 + z) / (1 - z)) for |z| <= 0.172 by its series
// z + z^3/3 + ..., whose terms all have z's sign (no cancellation) and shrink
// by z^2 < 2^-5 each: below 420 u with the final truncations.
BigFloat TwiceAtanh(const BigFloat& z) {
    if (z.IsZero()) return z;
    int n = z.Limbs();
    BigFloat z2 = z * z;
    BigFloat power = z;
    BigFloat sum = z;
    for (std::uint32_t k = 3; k < MaxLogDivisor; k += 2) {
        power = power * z2;
        BigFloat term = DivideSmall(power, k);
        if (term.IsZero() || term.Exponent() < z.Exponent() - 32 * n - SeriesGuardBits) break;
        sum = sum + term;
    }
    return sum.Scaled(1);
}

// k ln 2 for an integer k with |k| < 2^32.
BigFloat MultipleOfLn2(int k, int limbs) {
    std::uint32_t magnitude = static_cast<std::uint32_t>(k < 0 ? -static_cast<long long>(k) : k);
    BigFloat product = MultiplySmall(LnTwo(limbs), magnitude);
    return k < 0 ? product.Negated() : product;
}

}  // namespace

// t = k ln 2 + r with k the integer nearest t / ln 2, so |r| <= 0.35 (k
// comes from a double estimate; any k within one of the nearest keeps |r|
// below 1.04, which the series still handles, only with more terms). r's
// absolute error: ln 2 truncated (2^(1-W)) times |k| <= 1076, plus the two
// operations, below 2^(12 - W); it becomes a relative error of exp. The
// series gives 161 u, and each of the 12 squarings doubles the relative
// error and adds u: 2^12 * 162 u < 2^20 u. Then 2^k is exact. In all below
// 2^(23 - W).
BigFloat ExpKernel(const BigFloat& t) {
    int n = t.Limbs();
    BigFloat one = BigFloat::FromDouble(1.0, n);
    double estimate = t.ToDouble();
    constexpr double OverflowBound = 709.8;
    constexpr double UnderflowBound = -745.2;
    constexpr int StandInExponent = 2000;  // beyond any double, either way
    if (estimate > OverflowBound) return one.Scaled(StandInExponent);
    if (estimate < UnderflowBound) return one.Scaled(-StandInExponent);
    constexpr double InverseLn2 = 1.4426950408889634;  // 1 / ln 2, rounded
    double kEstimate = estimate * InverseLn2;
    int k = static_cast<int>(kEstimate < 0 ? kEstimate - 0.5 : kEstimate + 0.5);
    BigFloat r = t - MultipleOfLn2(k, n);
    BigFloat y = ExpSeries(r.Scaled(-ExpHalvings));
    for (int i = 0; i < ExpHalvings; ++i) y = y * y;
    return y.Scaled(k);
}

// x = m 2^e with m in [sqrt(2)/2, sqrt(2)], exactly; log(x) = e ln 2 +
// 2 atanh(z), z = (m - 1) / (m + 1), |z| <= 0.172. z carries 3 u, which the
// series (condition number at most 1.03 here) turns into 4 u of its own 420
// u. When e != 0, |e ln 2| >= 0.69 while |2 atanh(z)| <= 0.347, so the sum
// is at least half its larger part and the relative errors at most double:
// below 2 * 430 u < 2^(12 - W).
BigFloat LogKernel(const BigFloat& x) {
    int n = x.Limbs();
    BigFloat one = BigFloat::FromDouble(1.0, n);
    int e = x.Exponent() - 1;
    BigFloat m = x.Scaled(-e);  // in [1, 2)
    if (CompareMagnitude(m, BigFloat::FromDouble(Sqrt2, n)) > 0) {
        m = m.Scaled(-1);
        ++e;
    }
    BigFloat series = TwiceAtanh((m - one) / (m + one));
    return e == 0 ? series : MultipleOfLn2(e, n) + series;
}

bool ExpOf(double x, int limbs, BigFloat& value) {
    value = ExpKernel(BigFloat::FromDouble(x, limbs));
    return true;
}

bool LogOf(double x, int limbs, BigFloat& value) {
    value = LogKernel(BigFloat::FromDouble(x, limbs));
    return true;
}

// log(x) / ln 10: two more operations, below 2^(13 - W).
bool Log10Of(double x, int limbs, BigFloat& value) {
    value = LogKernel(BigFloat::FromDouble(x, limbs)) / LnTen(limbs);
    return true;
}

double Exp(double x) {
    if (!std::isfinite(x)) return OutsideContract();
    return RoundCorrectly([x](int limbs, BigFloat& value) { return ExpOf(x, limbs, value); });
}

double Log(double x) {
    if (!(x > 0) || std::isinf(x)) return OutsideContract();
    return RoundCorrectly([x](int limbs, BigFloat& value) { return LogOf(x, limbs, value); });
}

double Log10(double x) {
    if (!(x > 0) || std::isinf(x)) return OutsideContract();
    return RoundCorrectly([x](int limbs, BigFloat& value) { return Log10Of(x, limbs, value); });
}

}  // namespace crmath::accurate
