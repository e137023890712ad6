// asin of a double-double in [0, 1/2], and of a double in [0, 15/16], for
// asin and acos.
//
// With c the table point nearest z (inverse_trig_tables.h: steps of 2^-7 up to
// 1/2, then halved in each of the regions that end at 3/4, 7/8 and 15/16,
// so that a half step |d| stays below 2^-7 of 1 - c) and d = z - c,
// asin z = sum(a_k d^k, k = 0..9), the Taylor expansion at c whose
// coefficients the table holds; the dropped terms are below 2^-75.8 asin z
// (2^-77 above 1/2, measured with mpmath at 200 bits at both ends of every
// step). a_0 + a_1 d in double-double arithmetic, the tail d^2 (a_2 + a_3 d
// + ...) in plain doubles. No square root nor division.
//
// Error: d = z.hi - c is exact (for i >= 1, z.hi >= 2^-8 is a multiple of
// its ulp <= 2^-61, as is c, and |z.hi - c| <= z.hi; above 1/2 both are
// multiples of 2^-53 and |d| <= 2^-9), d.lo = z.lo; a_1 d
// as the exact product of the high parts plus the rounded cross terms, 2u^2
// of it; the table's a_0 and a_1, 2^-107; the truncation: with the caller's
// z (2^-100 of it, and asin z >= z), below 2^-75 asin z. The tail: d rounded
// to a double u, its square 3u, the polynomial 3u (its first coefficient
// rounded, and its value within a factor 1.3 of a_2 or, for i = 0, of
// d/6; above 1/2 within 1.005 of a_2), the product u and the last sums 2u:
// below 10u of |tail| (AsinTailError), which the bound takes from this
// evaluation's tail; the rest is AsinOtherError.
// |tail| is at most 2^-17.4 asin z, so the bound is at most 2^-67.1 of it,
// and usually much less.
//
// Both builds (double_double.h): the FMA build fuses products into the
// sums that follow them (MultiplyAdd), each a single rounding where the
// bounds here count two, and the exact products and sums stay exact, the
// same values; so the bounds stated here hold for both.
#pragma once

#include <cmath>
#include <cstdint>

#include "common/double_double.h"
#include "common/double_double_divide.h"
#include "common/pi.h"
#include "inverse_trig/inverse_trig_tables.h"

namespace crmath {
inline namespace CRMATH_PATH {

namespace detail {

// The bounds above: 10u of |tail|, and 2^-75 of |v| taken of |sum.hi| >=
// |v| / 1.0001.
constexpr double AsinTailError = 0x1.4p-50;
constexpr double AsinOtherError = 0x1.0007p-75;
static_assert(AsinTailError >= 10 * binary64::UnitRoundoff && AsinOtherError >= 0x1p-75 * 1.0001);

// z's nearest point c of a grid and that point's table row.
struct AsinTablePoint {
    const double* row;
    double c;
};

// Region 0 of the table, 128 points per unit (row i for c = i/128), for
// z below 1/2 (+ 2^-52). z * 128 is rounded to the nearest integer by the
// sum with RoundingShift, as RoundToInteger does, spelt out here (a rounded
// z * 128 + 0.5 could pick i = 1 for z just below 2^-8, where z - c would
// not be exact).
inline AsinTablePoint CoarseTablePoint(double z) {
    constexpr double Step = 128;
    double shifted = z * Step + binary64::RoundingShift;
    auto i = static_cast<unsigned>(binary64::Bits(shifted) & 0xff);  // i <= 64
    return {inverse_trig::AsinTable[i], (shifted - binary64::RoundingShift) * (1.0 / Step)};
}

// The point of x's region m (inverse_trig_tables.h), for 0 <= x <= 15/16: m is
// counted from x's comparisons with the regions' ends 1/2, 3/4 and 7/8,
// the grid's 2^(7+m) points per unit and its steps 2^-(7+m) are built from
// their exponents, and x 2^(7+m) is rounded to the nearest integer j as
// above. No jump on the region, which follows the argument at random.
inline AsinTablePoint RegionTablePoint(double x) {
    constexpr int CoarseExponent = 7;  // region 0 has 2^7 points per unit
    int m = static_cast<int>(x > 0.5) + static_cast<int>(x > 0.75) + static_cast<int>(x > 0.875);
    int k = CoarseExponent + m;
    double step = binary64::PowerOfTwo(k);
    double scale = binary64::PowerOfTwo(-k);
    double shifted = x * step + binary64::RoundingShift;
    auto j = static_cast<int>(binary64::Bits(shifted) & 0x7ff);  // j <= 960
    int row = inverse_trig::AsinRegionRows * m + j - (1 << k) + (1 << CoarseExponent);
    return {inverse_trig::AsinTable[row], (shifted - binary64::RoundingShift) * scale};
}

// The terms of asin(z) at the table point p of z that asin and acos sum:
// a_1 d as the exact product's high part and the rest of it, and the tail.
struct AsinTerms {
    double product;
    double productLo;
    double tail;
};

[[gnu::always_inline]] inline AsinTerms AsinTermsAt(DoubleDouble z, AsinTablePoint p) {
    const double* row = p.row;
    double c = p.c;
    const double* a = row + 4;  // a[k] = a_k for k >= 2
    double dHi = z.hi - c;
    DoubleDouble product = TwoProductSplit(row[2], row[4], row[5], dHi);
    double productLo = product.lo + MultiplyAdd(row[3], dHi, row[2] * z.lo);
    double d = dHi + z.lo;
    double d2 = d * d;
    double d4 = d2 * d2;
    // a_2 + a_3 d + ... + a_9 d^7 by Estrin's scheme: four pairs, then two.
    double p23 = MultiplyAdd(d, a[3], a[2]);
    double p45 = MultiplyAdd(d, a[5], a[4]);
    double p67 = MultiplyAdd(d, a[7], a[6]);
    double p89 = MultiplyAdd(d, a[9], a[8]);
    double polynomial = MultiplyAdd(d4, MultiplyAdd(d2, p89, p67), MultiplyAdd(d2, p45, p23));
    return {product.hi, productLo, d2 * polynomial};
}

// asin(z) from the table point p of z. Always in line, as are the two
// kernels below: out of line, its result of three doubles came back through
// memory, with the caller's values saved around the call.
[[gnu::always_inline]] inline BoundedValue AsinFromTablePoint(DoubleDouble z, AsinTablePoint p) {
    const double* row = p.row;
    AsinTerms t = AsinTermsAt(z, p);
    // Exact: |a_1 d| <= 1.16 2^-8 is below asin c >= 2^-7, or asin c is 0;
    // above 1/2, |a_1 d| is below 2^-7.8 asin c (mpmath, as above).
    DoubleDouble sum = FastTwoSum(row[0], t.product);
    DoubleDouble v = FastTwoSum(sum.hi, ((sum.lo + t.productLo) + row[1]) + t.tail);
    double error = AsinTailError * std::fabs(t.tail) + AsinOtherError * std::fabs(sum.hi);
    return {v, error};
}

// pi/2 - asin(x) for |x| <= AsinTableLimit (acos x), from the table point p
// of |x| and the same terms, summed with pi/2 at once rather than after
// asin's own sums. pi/2 - a_0 (a_0 = asin c, with x's sign) by TwoSum, exact;
// its sum with -a_1 d by FastTwoSum, exact, as pi/2 - |a_0| >= acos c > 0.35
// is far above |a_1 d| < 2^-7.8 1.26. The low parts: the tail's two sums
// as asin's (its 10u, AsinTailError), the other terms' roundings below
// 2^-101.5 in all (low parts below 2^-50), pi/2's own 2^-107 of it, and
// asin's other errors, 2^-75 |asin x| (AsinOtherError) with |asin x| <=
// asin(15/16) < 1.2533: below AcosOtherError, a constant.
constexpr double AcosOtherError = AsinOtherError * 1.2533 + 0x1p-101;

// The sum, normalised, and the tail its bound takes.
struct AcosSum {
    DoubleDouble v;
    double tail;
};

[[gnu::always_inline]] inline AcosSum HalfPiMinusAsin(AsinTablePoint p, double x) {
    using binary64::FlipSign;
    std::uint64_t sign = binary64::SignOf(x);
    const double* row = p.row;
    AsinTerms t = AsinTermsAt({std::fabs(x), 0.0}, p);
    DoubleDouble base = TwoSum(HalfPi.hi, -FlipSign(row[0], sign));
    DoubleDouble sum = FastTwoSum(base.hi, -FlipSign(t.product, sign));
    double asinLow = (t.productLo + row[1]) + t.tail;
    DoubleDouble v = FastTwoSum(sum.hi, ((sum.lo + base.lo) + HalfPi.lo) - FlipSign(asinLow, sign));
    return {v, t.tail};
}

// z's table point, for 0 <= z <= AsinTableLimit.
[[gnu::always_inline]] inline AsinTablePoint TablePointUpToLimit(double z) {
    return z <= 0.5 ? CoarseTablePoint(z) : RegionTablePoint(z);
}

}  // namespace detail

// Up to this, asin is taken from the table's regions; beyond it from the
// square root of (1 - x)/2.
constexpr double AsinTableLimit = 1.0 - 0x1p-4;
static_assert(inverse_trig::AsinRegions == 4, "AsinTableLimit is 1 - 2^-AsinRegions");

// asin(z) for 0 <= z <= 1/2 (+ 2^-52), z within 2^-100 of the exact
// argument, with its error bound.
[[gnu::always_inline]] inline BoundedValue AsinKernel(DoubleDouble z) {
    return detail::AsinFromTablePoint(z, detail::CoarseTablePoint(z.hi));
}

// asin(x) for 0 <= x <= AsinTableLimit, with its error bound.
[[gnu::always_inline]] inline BoundedValue AsinKernelUpToTableLimit(double x) {
    return detail::AsinFromTablePoint({x, 0.0}, detail::RegionTablePoint(x));
}

// acos(x) = pi/2 - asin(x) for |x| <= AsinTableLimit, with its error bound.
[[gnu::always_inline]] inline BoundedValue AcosKernelUpToTableLimit(double x) {
    using namespace detail;
    AcosSum s = HalfPiMinusAsin(TablePointUpToLimit(std::fabs(x)), x);
    return {s.v, AsinTailError * std::fabs(s.tail) + AcosOtherError};
}

// The same, rounded to the nearest double when the rounding test decides
// it; false otherwise. The result is normalised and below pi - acos(15/16)
// < 2.8, so the test's offset (RoundsWithOffset) is the bound times
// 1 + 2^-49 (the margin, and the rounding of the offset's own fused sum)
// plus RoundingTestMargin 2^-53 2.8: formed from the tail, beside the
// sums rather than after them.
[[gnu::always_inline]] inline bool AcosUpToTableLimitRounds(double x, double& result) {
    using namespace detail;
    constexpr double Scale = 1 + 2 * RoundingTestMargin;
    constexpr double Constant = AcosOtherError * Scale + RoundingTestMargin * 0x1p-53 * 2.8;
    AcosSum s = HalfPiMinusAsin(TablePointUpToLimit(std::fabs(x)), x);
    double offset = MultiplyAdd(AsinTailError * Scale, std::fabs(s.tail), Constant);
    return RoundsWithOffset(s.v.hi, s.v.lo, offset, result);
}

// sqrt(h) for an exact h >= 0, within 7u^2 relatively.
inline DoubleDouble SquareRootOf(double h) {
    if (h == 0) return {0.0, 0.0};
    return SquareRoot({h, 0.0});
}

}  // namespace CRMATH_PATH
}  // namespace crmath
