// sin, cos and tan in multi-precision arithmetic: reduction modulo pi/2,
// then Taylor series on [-pi/4, pi/4]. Error bounds are in units of
// u = 2^(2 - W), the relative error of one BigFloat operation.
#include "fp_mode.h"

#include <cmath>

#include "accurate/accurate.h"
#include "accurate/ziv.h"
#include "reduction/accurate_reduction.h"

namespace crmath::accurate {

namespace {

// The series stop once a term is below 2^-(W + 8) of the result's scale;
// the rest of an alternating series of decreasing terms is smaller still.
constexpr int SeriesGuardBits = 8;

// A bound far above the 2 k(k+1) factorials' need at 2048 bits (about 300
// terms) that only guarantees the loop ends; k (k + 1) stays below 2^32.
constexpr std::uint32_t MaxSeriesIndex = 4000;

// sin(r) (sine) or cos(r) for |r| <= pi/4 + a hair, by Taylor series: each
// term is the previous times -r^2 / (k (k + 1)). With r carrying 2^(4-W) <=
// 4 u, its condition number (at most 1 for sin and cos on this interval)
// keeps that; the k-th term carries about 3k u but shrinks as 0.62^k/k!;
// the at most 300 additions add one truncation each, relative to a sum of
// absolute terms at most 1.9 times the result (cosh / cos at pi/4). In all
// below 4 u + 1.9 * 320 u < 2^10 u.
BigFloat TrigSeries(const BigFloat& r, bool sine) {
    int n = r.Limbs();
    BigFloat one = BigFloat::FromDouble(1.0, n);
    if (sine && r.IsZero()) return r;
    BigFloat r2 = r * r;
    BigFloat term = sine ? r : one;
    BigFloat sum = term;
    int stop = (sine ? r.Exponent() : 0) - 32 * n - SeriesGuardBits;
    for (std::uint32_t k = sine ? 2 : 1; k < MaxSeriesIndex; k += 2) {
        term = DivideSmall(term * r2, k * (k + 1)).Negated();
        if (term.IsZero() || term.Exponent() < stop) break;
        sum = sum + term;
    }
    return sum;
}

}  // namespace

// sin(x + quadrant pi/2) from the reduced r: sin r, cos r, -sin r, -cos r.
bool SinOf(double x, int limbs, BigFloat& value) {
    BigFloat r;
    int quadrant = 0;
    if (!ReduceQuadrant(x, limbs, r, quadrant)) return false;
    value = TrigSeries(r, (quadrant & 1) == 0);
    if ((quadrant & 2) != 0) value = value.Negated();
    return true;
}

// cos(x + quadrant pi/2): cos r, -sin r, -cos r, sin r.
bool CosOf(double x, int limbs, BigFloat& value) {
    BigFloat r;
    int quadrant = 0;
    if (!ReduceQuadrant(x, limbs, r, quadrant)) return false;
    value = TrigSeries(r, (quadrant & 1) != 0);
    if (((quadrant + 1) & 2) != 0) value = value.Negated();
    return true;
}

// tan(x + quadrant pi/2): sin r / cos r, or -cos r / sin r for odd
// quadrants; one more operation on two series results, below 2^11 u.
bool TanOf(double x, int limbs, BigFloat& value) {
    BigFloat r;
    int quadrant = 0;
    if (!ReduceQuadrant(x, limbs, r, quadrant)) return false;
    BigFloat s = TrigSeries(r, true);
    BigFloat c = TrigSeries(r, false);
    value = (quadrant & 1) == 0 ? s / c : (c / s).Negated();
    return true;
}

double Sin(double x) {
    if (!std::isfinite(x)) return OutsideContract();
    if (x == 0) return x;
    return RoundCorrectly([x](int limbs, BigFloat& value) { return SinOf(x, limbs, value); });
}

double Cos(double x) {
    if (!std::isfinite(x)) return OutsideContract();
    return RoundCorrectly([x](int limbs, BigFloat& value) { return CosOf(x, limbs, value); });
}

double Tan(double x) {
    if (!std::isfinite(x)) return OutsideContract();
    if (x == 0) return x;
    return RoundCorrectly([x](int limbs, BigFloat& value) { return TanOf(x, limbs, value); });
}

}  // namespace crmath::accurate
