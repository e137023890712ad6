#include "generators.h"

#include <charconv>
#include <span>

namespace mathcheck {

std::uint64_t Random::Next() {
    // The constants are SplitMix64's: the golden-ratio increment 2^64 / phi
    // and the two multipliers of its output mix.
    state_ += 0x9e3779b97f4a7c15;
    std::uint64_t z = state_;
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9;
    z = (z ^ (z >> 27)) * 0x94d049bb133111eb;
    return z ^ (z >> 31);
}

std::int64_t Random::Between(std::int64_t lo, std::int64_t hi) {
    return lo + static_cast<std::int64_t>(Below(static_cast<std::uint64_t>(hi - lo) + 1));
}

// The top 53 bits of an output, scaled by 2^-53: exact.
double Random::Unit() { return static_cast<double>(Next() >> 11) * 0x1p-53; }

namespace {

constexpr std::uint64_t MantissaMask = (1ull << 52) - 1;
constexpr int ExponentBias = 1023;
constexpr int MinNormalExponent = -1022;
constexpr int MinSubnormalExponent = -1074;  // 2^-1074, the least subnormal
constexpr int MaxExponent = 1023;            // the binade of DBL_MAX

// A double of the binade [2^e, 2^(e+1)) with a random significand, for e in
// [-1074, 1023]; below 2^-1022 a subnormal of that binade.
double InBinade(Random& r, int e) {
    if (e >= MinNormalExponent)
        return FromBits((static_cast<std::uint64_t>(e + ExponentBias) << 52) | (r.Next() & MantissaMask));
    std::uint64_t lead = 1ull << (e - MinSubnormalExponent);
    return FromBits(lead | (r.Next() & (lead - 1)));
}

// Positive, with its binade uniform in [2^minExp, 2^(maxExp+1)).
double LogUniform(Random& r, int minExp, int maxExp) {
    return InBinade(r, static_cast<int>(r.Between(minExp, maxExp)));
}

double RandomSign(Random& r, double x) { return (r.Next() & 1) ? -x : x; }

double Uniform(Random& r, double lo, double hi) { return lo + (hi - lo) * r.Unit(); }

// A finite positive x moved by d units in the last place (d small enough to
// stay positive and finite).
double UlpsAway(double x, std::int64_t d) { return FromBits(Bits(x) + static_cast<std::uint64_t>(d)); }

// An integer log-uniform in [1, 2^maxBits), maxBits <= 63.
std::uint64_t LogUniformInteger(Random& r, int maxBits) {
    int bits = static_cast<int>(r.Between(1, maxBits));
    std::uint64_t lead = 1ull << (bits - 1);
    return lead | (r.Next() & (lead - 1));
}

// 1 - k 2^-53 or 1 + k 2^-52 with k log-uniform in [1, 2^maxBits): the
// doubles k units in the last place below or above 1.
double NearOne(Random& r, int maxBits) {
    double k = static_cast<double>(LogUniformInteger(r, maxBits));
    return (r.Next() & 1) ? 1.0 - k * 0x1p-53 : 1.0 + k * 0x1p-52;
}

// log2(x) for a positive normal x, off by less than 0.09: the exponent plus
// the significand's fraction (log2(1 + f) ~ f on [0, 1)).
double RoughLog2(double x) {
    std::uint64_t b = Bits(x);
    int e = static_cast<int>(b >> 52) - ExponentBias;
    double fraction = FromBits((b & MantissaMask) | (static_cast<std::uint64_t>(ExponentBias) << 52)) - 1.0;
    return e + fraction;
}

Arguments One(double x) { return {x, 0.0}; }

// ---- strata shared by several functions

// Any bit pattern: every exponent alike, NaNs and infinities included.
Arguments AnyBits(Random& r) { return {FromBits(r.Next()), FromBits(r.Next())}; }
Arguments WholeRange(Random& r) { return One(RandomSign(r, LogUniform(r, MinSubnormalExponent, MaxExponent))); }
// Below 2^-19, where the functions are nearly linear (or constant) and
// their first correction terms fall near the last bit.
Arguments Tiny(Random& r) { return One(RandomSign(r, LogUniform(r, MinSubnormalExponent, -20))); }
// From 2^1000 up to DBL_MAX (1.8e308).
Arguments Huge(Random& r) { return One(RandomSign(r, LogUniform(r, 1000, MaxExponent))); }

// ---- sin, cos, tan

// pi/2 as the double nearest it plus the double nearest the rest (computed
// at 300 bits): k (hi + lo) is within an ulp or so of k pi/2.
constexpr double HalfPiHi = 0x1.921fb54442d18p+0;
constexpr double HalfPiLo = 0x1.1a62633145c07p-54;

// Within 3 ulps of k pi/2 times scale (1, or 2 for multiples of pi), with k
// log-uniform below 2^maxBits, maxBits <= 52 so that k is exact.
Arguments NearMultipleOfHalfPi(Random& r, int maxBits, double scale) {
    double k = static_cast<double>(LogUniformInteger(r, maxBits)) * scale;
    double x = k * HalfPiHi + k * HalfPiLo;
    return One(RandomSign(r, UlpsAway(x, r.Between(-3, 3))));
}

// The calculator's everyday range, then 1 to 2^61, where Cody-Waite style
// reductions give way to reductions with many bits of 2/pi.
Arguments TrigModerate(Random& r) { return One(Uniform(r, -100.0, 100.0)); }
Arguments TrigLarge(Random& r) { return One(RandomSign(r, LogUniform(r, 0, 60))); }
Arguments NearSmallHalfPi(Random& r) { return NearMultipleOfHalfPi(r, 20, 1.0); }
Arguments NearPi(Random& r) { return NearMultipleOfHalfPi(r, 30, 2.0); }
Arguments NearLargeHalfPi(Random& r) { return NearMultipleOfHalfPi(r, 52, 1.0); }

// ---- asin, acos, atan

Arguments UnitInterval(Random& r) { return One(Uniform(r, -1.0, 1.0)); }
Arguments BelowOne(Random& r) { return One(RandomSign(r, LogUniform(r, MinSubnormalExponent, -1))); }
// 1 - k 2^-53 with k below 2^40, where asin and acos have their square-root
// singularity; and 1 + k 2^-52 with k below 2^20, just outside the domain.
Arguments NearPlusMinusOne(Random& r) {
    double k = static_cast<double>(LogUniformInteger(r, 40));
    return One(RandomSign(r, 1.0 - k * 0x1p-53));
}
Arguments JustOutsideOne(Random& r) {
    double k = static_cast<double>(LogUniformInteger(r, 20));
    return One(RandomSign(r, 1.0 + k * 0x1p-52));
}
Arguments AtanModerate(Random& r) { return One(Uniform(r, -10.0, 10.0)); }
Arguments AtanNearOne(Random& r) { return One(RandomSign(r, NearOne(r, 30))); }

// ---- exp

// exp(x) overflows above about 709.78, its results turn subnormal below
// ln(2^-1022) ~ -708.40 and round to zero below ln(2^-1075) ~ -745.13
// (these decimals are the doubles nearest the exact thresholds).
constexpr double ExpThresholds[] = {709.782712893384, 708.3964185322641, 745.1332191019412};

Arguments ExpUnderflowing(Random& r) { return One(Uniform(r, -745.2, -708.0)); }
Arguments ExpOverflowing(Random& r) { return One(Uniform(r, 709.0, 709.79)); }
Arguments ExpModerate(Random& r) { return One(Uniform(r, -20.0, 20.0)); }
Arguments ExpWholeRange(Random& r) { return One(Uniform(r, -750.0, 750.0)); }
Arguments ExpScales(Random& r) { return One(RandomSign(r, LogUniform(r, -60, 9))); }

// Within 2^16 ulps of a threshold: the overflow one positive, the others negative.
Arguments ExpNearThreshold(Random& r) {
    std::uint64_t which = r.Below(3);
    double x = UlpsAway(ExpThresholds[which], r.Between(-(1 << 16), 1 << 16));
    return One(which == 0 ? x : -x);
}

// ---- log, log10

Arguments Positive(Random& r) { return One(LogUniform(r, MinSubnormalExponent, MaxExponent)); }
Arguments LogNearOne(Random& r) { return One(NearOne(r, 50)); }
Arguments LogLowEnd(Random& r) { return One(LogUniform(r, MinSubnormalExponent, -1000)); }
Arguments LogHighEnd(Random& r) { return One(LogUniform(r, 1000, MaxExponent)); }
Arguments LogModerate(Random& r) { return One(Uniform(r, 0.0, 1e6)); }

// The double nearest 10^k for k in [-323, 308] (exact for k in [0, 22]), or
// one to two ulps from it.
Arguments NearPowerOfTen(Random& r) {
    char text[8] = {'1', 'e'};
    char* end = std::to_chars(text + 2, text + sizeof text, r.Between(-323, 308)).ptr;
    double x = 1.0;
    std::from_chars(text, end, x);
    std::int64_t d = r.Below(2) ? 0 : r.Between(-2, 2);
    return One(UlpsAway(x, d));
}

// ---- pow

// Exponents up to +-1100 / log2(x), which reach both overflow and results
// deep in the subnormal range; |log2 x| < 2^-10 takes the stratum of bases
// near 1 instead.
double ScaledExponent(Random& r, double x) {
    double l = RoughLog2(x);
    double magnitude = l < 0 ? -l : l;
    return Uniform(r, -1100.0, 1100.0) / (magnitude < 1.0 ? 1.0 : magnitude);
}

Arguments PowGeneral(Random& r) {
    double x = LogUniform(r, MinNormalExponent, MaxExponent);
    return {x, ScaledExponent(r, x)};
}

// Integral exponents (truncated towards zero), negative bases half the time.
Arguments PowIntegral(Random& r) {
    double x = LogUniform(r, -20, 20);
    double y = (r.Next() & 1) ? static_cast<double>(r.Between(-64, 64))
                              : static_cast<double>(static_cast<std::int64_t>(ScaledExponent(r, x)));
    return {RandomSign(r, x), y};
}

Arguments PowHalfIntegral(Random& r) {
    double x = LogUniform(r, -30, 30);
    return {x, static_cast<double>(static_cast<std::int64_t>(ScaledExponent(r, x))) + 0.5};
}

// |y| from 2^20 up to DBL_MAX (beyond 2^53 all even integers), for any base.
Arguments PowHugeExponent(Random& r) {
    double x = RandomSign(r, LogUniform(r, MinNormalExponent, MaxExponent));
    return {x, RandomSign(r, LogUniform(r, 20, MaxExponent))};
}

// Bases a few ulps to 2^30 ulps from 1, exponents 2^10 to 2^70.
Arguments PowNearOneBase(Random& r) {
    double x = NearOne(r, 30);
    return {x, RandomSign(r, LogUniform(r, 10, 70))};
}

// Integral results beyond 2^53: small integral bases to integral powers
// between 53 / log2(x) and 1023 / log2(x), such as pow(3, 40).
Arguments PowLargeIntegralResult(Random& r) {
    double x = static_cast<double>(r.Between(3, 1000));
    double l = RoughLog2(x);
    double y = static_cast<double>(static_cast<std::int64_t>(Uniform(r, 53.0, 1023.0) / l));
    return {RandomSign(r, x), y};
}

// Results below 2^-1022 and down to underflow: powers of 2 with integral
// exponents in [-1080, -1020], or other bases with exponents aimed there.
Arguments PowSubnormalResult(Random& r) {
    if (r.Next() & 1) return {2.0, static_cast<double>(r.Between(-1080, -1020))};
    double x = LogUniform(r, 1, 8);
    if (r.Next() & 1) x = 1.0 / x;
    double l = RoughLog2(x);
    return {x, Uniform(r, -1080.0, -1020.0) / l};
}

// 2^(4k) to the power j/4: the exact result 2^(kj), within range for
// |k| <= 25 and |j| <= 40.
Arguments PowOfTwoFractionalExponent(Random& r) {
    std::int64_t k = r.Between(-25, 25);
    double x = FromBits(static_cast<std::uint64_t>(4 * k + ExponentBias) << 52);
    return {x, static_cast<double>(r.Between(-40, 40)) / 4.0};
}

// Exact results and midpoints: an odd m of about 54 / n bits raised to the
// n-th power (n in [2, 6]) has about 54 bits, so m^n is a double or lies
// halfway between two; or the square root of an exact square; or a power of
// 2 to a fractional power. Scaled by a power of 2, which keeps the case
// exact.
Arguments PowExactOrMidpoint(Random& r) {
    if (r.Below(4) == 0) return PowOfTwoFractionalExponent(r);
    int n = static_cast<int>(r.Between(2, 6));
    int bits = static_cast<int>((54 + r.Between(-1, 1) + n - 1) / n);
    std::uint64_t lead = 1ull << (bits - 1);
    double m = static_cast<double>(lead | (r.Next() & (lead - 1)) | 1);
    double scale = InBinade(r, static_cast<int>(r.Between(-30, 30)));
    double powerOfTwo = FromBits(Bits(scale) & ~MantissaMask);
    if (r.Below(4) == 0 && bits <= 26) return {m * m * powerOfTwo * powerOfTwo, 0.5};
    return {RandomSign(r, m * powerOfTwo), static_cast<double>(n)};
}

using Stratum = Arguments (*)(Random&);

constexpr Stratum TrigStrata[] = {AnyBits, WholeRange,      Tiny, TrigModerate, TrigLarge, NearSmallHalfPi,
                                  NearPi,  NearLargeHalfPi, Huge};
constexpr Stratum InverseSineStrata[] = {AnyBits, UnitInterval, BelowOne, Tiny, NearPlusMinusOne, JustOutsideOne};
constexpr Stratum AtanStrata[] = {AnyBits, WholeRange, Tiny, AtanModerate, AtanNearOne, Huge};
constexpr Stratum ExpStrata[] = {AnyBits,       ExpUnderflowing, ExpOverflowing, ExpModerate,
                                 ExpWholeRange, ExpScales,       Tiny,           ExpNearThreshold};
constexpr Stratum LogStrata[] = {AnyBits, Positive, LogNearOne, LogLowEnd, LogHighEnd, LogModerate};
constexpr Stratum Log10Strata[] = {AnyBits, Positive, LogNearOne, LogLowEnd, LogHighEnd, LogModerate, NearPowerOfTen};
constexpr Stratum PowStrata[] = {AnyBits,
                                 PowGeneral,
                                 PowIntegral,
                                 PowHalfIntegral,
                                 PowHugeExponent,
                                 PowNearOneBase,
                                 PowLargeIntegralResult,
                                 PowSubnormalResult,
                                 PowExactOrMidpoint};

std::span<const Stratum> StrataOf(MathFunction f) {
    switch (f) {
        case MathFunction::Sin:
        case MathFunction::Cos:
        case MathFunction::Tan: return TrigStrata;
        case MathFunction::Asin:
        case MathFunction::Acos: return InverseSineStrata;
        case MathFunction::Atan: return AtanStrata;
        case MathFunction::Exp: return ExpStrata;
        case MathFunction::Log: return LogStrata;
        case MathFunction::Log10: return Log10Strata;
        case MathFunction::Pow: return PowStrata;
    }
    return AtanStrata;
}

}  // namespace

// The strata take turns, so each gets its share of any count.
Arguments ArgumentGenerator::Next() {
    std::span<const Stratum> strata = StrataOf(function_);
    Stratum next = strata[static_cast<std::size_t>(index_ % strata.size())];
    ++index_;
    return next(random_);
}

}  // namespace mathcheck
