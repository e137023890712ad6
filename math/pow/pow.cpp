// Pow: whole exponents from 2 to 64 first (whole_power.h), then the
// special values, the cases that are exact in IEEE arithmetic, then
// e^(y log x) with the logarithm in double-double and the exponential
// core, rounded once on the final scale; the accurate path takes the rare
// arguments the rounding test cannot decide.
#include "fp_mode.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>

#include "accurate/accurate.h"
#include "path_functions.h"
#include "exp_log/exp_core.h"
#include "exp_log/log_core.h"
#include "pow/whole_power.h"

namespace crmath {
inline namespace CRMATH_PATH {

namespace {

constexpr double Infinity = std::numeric_limits<double>::infinity();

// The special cases: those whose result needs no logarithm.

enum class Parity { NotInteger, Even, Odd };

// Whether the finite y is an integer, and if so whether it is odd.
Parity ClassifyInteger(double y) {
    using binary64::FractionBits;
    std::uint64_t bits = binary64::Bits(std::fabs(y));
    int exponent = binary64::UnbiasedExponent(bits);
    if (exponent < 0) return y == 0.0 ? Parity::Even : Parity::NotInteger;
    if (exponent > FractionBits) return Parity::Even;  // |y| >= 2^53: the unit's bit is past the end
    // The bit of the unit sits FractionBits - exponent places up; for
    // exponent 0 it is the hidden bit, which the lowest bit of the biased
    // exponent 1023 happens to equal.
    int unitBit = FractionBits - exponent;
    std::uint64_t belowUnit = (std::uint64_t{1} << unitBit) - 1;
    if ((bits & belowUnit) != 0) return Parity::NotInteger;
    return ((bits >> unitBit) & 1) != 0 ? Parity::Odd : Parity::Even;
}

// x = +-inf, y finite and nonzero.
double InfiniteBase(double x, double y) {
    double magnitude = y > 0.0 ? Infinity : 0.0;
    return x < 0.0 && ClassifyInteger(y) == Parity::Odd ? -magnitude : magnitude;
}

// x = +-0, y finite and nonzero.
double ZeroBase(double x, double y) {
    bool odd = ClassifyInteger(y) == Parity::Odd;
    if (y < 0.0) return odd ? std::copysign(Infinity, x) : Infinity;
    return odd ? x : 0.0;
}

// The special values of C99 Annex F for pow (NaNs, zeros, infinities, a
// base of 1, an exponent of 0, a negative base with a non-integral
// exponent). Returns false, leaving result alone, for finite nonzero x and
// finite nonzero y with x != 1 and x > 0 or y integral.
bool SpecialPow(double x, double y, double& result) {
    if (y == 0.0 || x == 1.0) {
        result = 1.0;
    } else if (std::isnan(x) || std::isnan(y)) {
        result = x + y;
    } else if (std::isinf(y)) {
        double magnitude = std::fabs(x);
        result = magnitude == 1.0 ? 1.0 : (magnitude < 1.0) == (y > 0.0) ? 0.0 : Infinity;
    } else if (std::isinf(x)) {
        result = InfiniteBase(x, y);
    } else if (x == 0.0) {
        result = ZeroBase(x, y);
    } else if (x < 0.0 && ClassifyInteger(y) == Parity::NotInteger) {
        result = std::numeric_limits<double>::quiet_NaN();
    } else {
        return false;
    }
    return true;
}

// Powers that a single IEEE operation rounds correctly: x^1, x^-1 = 1/x,
// x^(1/2) = sqrt(x) (x > 0 here); x^2 = x x is Pow's own first case.
// Returns false for other y.
bool ExactOperation(double x, double y, double& result) {
    if (y == 1.0) {
        result = x;
    } else if (y == -1.0) {
        result = 1.0 / x;
    } else if (y == 0.5 && x > 0.0) {
        result = std::sqrt(x);
    } else {
        return false;
    }
    return true;
}

// 2^e when ax = 2^e exactly and y is an integer of at most 2^12 in size:
// 2^(e y) exactly, or its overflow or underflow. 2^-1075 is the midpoint of
// 0 and the least subnormal and rounds to the even one, 0.
bool PowerOfTwoBase(double ax, double y, double& result) {
    constexpr double MaxPower = 0x1p12;  // keeps e y within an int
    using binary64::FractionMask;
    using binary64::LeastSubnormalExponent;  // 2^-1074, the lowest bit of a subnormal
    std::uint64_t bits = binary64::Bits(ax);
    bool normalPower = (bits & FractionMask) == 0;
    bool subnormalPower = bits <= FractionMask && std::has_single_bit(bits);
    if (!(normalPower || subnormalPower) || std::fabs(y) > MaxPower || ClassifyInteger(y) == Parity::NotInteger) {
        return false;
    }
    int e = normalPower ? binary64::UnbiasedExponent(bits) : std::countr_zero(bits) + LeastSubnormalExponent;
    int power = e * static_cast<int>(y);
    if (power > binary64::MaxExponent) {
        result = Infinity;
    } else if (power >= binary64::MinNormalExponent) {
        result = binary64::PowerOfTwo(power);
    } else if (power >= LeastSubnormalExponent) {
        result = binary64::FromBits(std::uint64_t{1} << (power - LeastSubnormalExponent));
    } else {
        result = 0.0;
    }
    return true;
}

// |y| at least 2^64 with ax != 1: |y log ax| >= 2^64 2^-53 is far past both
// bounds below, so the result is an infinity or zero by the signs alone.
constexpr double HugeExponent = 0x1p64;

using explog::ExpOverflowBound, explog::ExpUnderflowBound;

// z = y log(ax) as a double-double: one exact TwoProduct and one rounded
// low product with its sum (2^-85 relative, ExponentProductError, log.lo
// being at most 2^-33 |log.hi| unnormalised, UnnormalisedLogLow; 2^-104
// for a normalised log, NormalisedExponentProductError; an underflowing
// TwoProduct, |z| < 2^-969, errs by 2^-1074, far below the rest). Not normalised, which would put the low part on the
// path to the high one: for the |z| <= 746 that Exp's reduction takes, |z.lo| <= 2^-33 |z| <= 2^-23 from the
// unnormalised logarithm of the quick step and |z.lo| <= 2^-52 |z| <= 2^-42 from the normalised ones of the others. The
// FMA build rounds the low product and its sum once (MultiplyAdd).
constexpr double ExponentProductError = 0x1p-85;
constexpr double NormalisedExponentProductError = 0x1p-104;

DoubleDouble Exponent(double y, DoubleDouble log) {
    DoubleDouble z = TwoProduct(y, log.hi);
    return {z.hi, MultiplyAdd(y, log.lo, z.lo)};
}

// Rounds e^z, whose exponent z is within zError (scaled by M < 2, see
// below) of the exact y log(ax), with Exp's quick step or its precise one;
// an overflow or zero is certain without it once z is far enough out.
// A template on the step, so that the quick one is compiled without the
// precise one's branches.
template <bool Precise>
bool RoundsExp(DoubleDouble z, double zError, double& result) {
    if (z.hi > ExpOverflowBound || z.hi < ExpUnderflowBound) {
        result = z.hi > 0.0 ? Infinity : 0.0;
        return true;
    }
    explog::ExpReduction reduction = explog::ReduceExp(z);
    explog::ScaledDoubleDouble m = Precise ? explog::ExpCore(reduction) : explog::ExpQuick(reduction);
    double error = (Precise ? explog::ExpCoreError : explog::ExpQuickError) + zError;
    double lowBound = Precise ? explog::ExpCoreLowBound : explog::ExpQuickLowBound;
    return explog::RoundScaled(m.hi, m.lo, error, lowBound, m.k, result);
}

// ax^y for positive finite ax != 1 and finite y with |y| < 2^64, in three
// steps of growing precision that share the logarithm's reduction.
//
// An error of dz in z scales e^z by e^dz, an error of at most 1.01 |dz| M
// against M < 2, so ExpScale |dz| = 2.02 |dz| is added to the
// exponential's own error. The logarithms' bounds are log_core.h's.
// - Log1pQuick's logarithm errs by at most Log1pQuickError |t| (2^-60.9;
//   t is the reduced argument, |t| <= 2^-9 + 2^-26) plus
//   LogCombinationError |log ax| and ExponentProductError:
//   |dz| <= 2^-60.9 |y t| + 2^-82.6 |z|, small unless ax is near 1 (where
//   |t| is near |log ax|) or y large. PowQuickLogError |y t.hi| +
//   PowQuickCombinationError is allowed, with Exp's quick step: the second
//   term covers 2.02 2^-82.6 |z| for every |z| <= 746 (2^-72.0) that
//   reaches the exponential, past which the result is certain anyway.
// - Log1pPrecise's is within MaxTOverLog Log1pPreciseError +
//   LogCombinationError (2^-70.2) relative, and the normalised product's
//   NormalisedExponentProductError; PowPreciseExponentError |z| is allowed,
//   with Exp's quick step.
// - Log1pVeryPrecise's is within MaxTOverLog Log1pVeryPreciseError +
//   LogCombinationError (2^-77.9) relative, with the product's;
//   PowVeryPreciseExponentError |z| is allowed, with ExpCore.
constexpr double ExpScale = 2.02;
constexpr double PowQuickLogError = 0x1.8p-60;           // of |y t.hi|
constexpr double PowQuickCombinationError = 0x1p-71;     // absolute
constexpr double PowPreciseExponentError = 0x1p-68;      // of |z|
constexpr double PowVeryPreciseExponentError = 0x1p-75;  // of |z|
static_assert(ExpScale * explog::Log1pQuickError < PowQuickLogError);
static_assert(ExpScale * (explog::LogCombinationError + ExponentProductError) * -ExpUnderflowBound <
              PowQuickCombinationError);
static_assert(ExpScale * (explog::MaxTOverLog * explog::Log1pPreciseError + explog::LogCombinationError +
                          NormalisedExponentProductError) <
              PowPreciseExponentError);
static_assert(ExpScale * (explog::MaxTOverLog * explog::Log1pVeryPreciseError + explog::LogCombinationError +
                          NormalisedExponentProductError) <
              PowVeryPreciseExponentError);

bool PowCore(double ax, double y, double& result) {
    constexpr auto CombineLog = explog::CombineLog;
    explog::LogReduction reduction = explog::ReduceLog(ax);
    DoubleDouble z = Exponent(y, explog::CombineLogUnnormalised(reduction, explog::Log1pQuick(reduction.t)));
    double quickError = PowQuickLogError * std::fabs(y * reduction.t.hi) + PowQuickCombinationError;
    if (RoundsExp<false>(z, quickError, result)) return true;
    z = Exponent(y, CombineLog(reduction, explog::Log1pPrecise(reduction.t)));
    if (RoundsExp<false>(z, PowPreciseExponentError * std::fabs(z.hi), result)) return true;
    z = Exponent(y, CombineLog(reduction, explog::Log1pVeryPrecise(reduction.t)));
    return RoundsExp<true>(z, PowVeryPreciseExponentError * std::fabs(z.hi), result);
}

// A positive finite x other than 1 with a finite y of moderate size
// needs none of the special cases. Compared in bits, as in Common below:
// x in (0, inf) and |y| in (0, HugeExponent) each in one unsigned
// comparison.
bool Ordinary(double x, double y) {
    using binary64::InfinityBits, binary64::OneBits;
    constexpr std::uint64_t HugeBits = binary64::Bits(HugeExponent);
    std::uint64_t xBits = binary64::Bits(x);
    std::uint64_t yBits = binary64::Bits(y) & binary64::MagnitudeMask;
    return xBits - 1 < InfinityBits - 1 && xBits != OneBits && yBits - 1 < HugeBits - 1;
}

// The common case, found by comparisons of bits alone: x a positive normal
// double and y a nonzero one below HugeExponent in size (each range in one
// unsigned comparison: the bits of non-negative doubles are ordered as
// their values, and the subtraction wraps the values below the range round
// to large numbers), neither of them a power of two (a zero fraction). So
// x is not 1 nor a power of two and y is none of 1, 2, -1 and 1/2: no
// special case, exact operation or exact power of two applies.
bool Common(double x, double y) {
    using binary64::FractionMask, binary64::InfinityBits, binary64::MinNormalBits;
    constexpr std::uint64_t HugeBits = binary64::Bits(HugeExponent);
    std::uint64_t xBits = binary64::Bits(x);
    std::uint64_t yBits = binary64::Bits(y) & binary64::MagnitudeMask;
    bool xCommon = xBits - MinNormalBits < InfinityBits - MinNormalBits && (xBits & FractionMask) != 0;
    bool yCommon = yBits - 1 < HugeBits - 1 && (yBits & FractionMask) != 0;
    return xCommon && yCommon;
}

// Every case but the short ways of Pow below, n being y as a whole
// exponent from 3 to 64 (whole_power.h) or 0 where no exact power need be
// tried. Out of line, so that those ways run without the register saves
// and stack frame that this body needs.
[[gnu::noinline]] double PowGeneral(double x, double y, int n) {
    using whole_power::ExactWholePower;
    double result;
    if (Common(x, y)) {
        if (n != 0 && ExactWholePower(x, n, result)) return result;
        if (!PowCore(x, y, result)) result = accurate::Pow(x, y);
        return result;
    }
    if (!Ordinary(x, y) && SpecialPow(x, y, result)) return result;
    if (ExactOperation(x, y, result)) return result;
    // Past the special cases a negative x comes with an integral y.
    bool negative = x < 0.0 && ClassifyInteger(y) == Parity::Odd;
    double ax = std::fabs(x);
    if (ax == 1.0) return negative ? -1.0 : 1.0;
    if (PowerOfTwoBase(ax, y, result)) return negative ? -result : result;
    if (std::fabs(y) >= HugeExponent) return (ax > 1.0) == (y > 0.0) ? Infinity : 0.0;
    if (!(n != 0 && ExactWholePower(ax, n, result)) && !PowCore(ax, y, result)) result = accurate::Pow(ax, y);
    return negative ? -result : result;
}

// x^n for an even whole x = m 2^k (m odd, |x| < 2^26.5) whose power reached
// 2^53 in WholePower: the odd part's power is exact below 2^53 as there,
// and a product by 2^(k n) keeps it exact while the result stays below
// 2^1023. An m^n of 2^53 or more is an odd number of more than 53 bits,
// and x^n then no double either: no exact power need be tried. Out of line
// like PowGeneral: inlined, it would lengthen Pow's short ways.
[[gnu::noinline]] double EvenWholeBase(double x, double y, int whole, int n) {
    constexpr int MaxScale = binary64::MaxExponent - binary64::SignificandBits;
    int k = std::countr_zero(static_cast<unsigned>(whole));
    double oddPower = whole_power::WholePower(static_cast<double>(whole >> k), n);
    if (!(std::fabs(oddPower) < whole_power::ExactLimit)) return PowGeneral(x, y, 0);
    int scale = k * n;
    if (scale > MaxScale) return PowGeneral(x, y, n);
    return oddPower * binary64::PowerOfTwo(scale);
}

}  // namespace

// The whole exponents from 2 to 64 are classified first: a square is one
// rounded product for every x (the special values of x included: x x gives
// them as Annex F does), and a small whole base's power is exact by plain
// products while it stays below 2^53 (whole_power.h), the shortest way for
// pow(3, 4). Past that an odd base's power is an odd number of more than 53
// bits, never a double, so the general path need not try it as an exact
// power; an even base's may still be one (pow(10, 16) = 5^16 2^16).
double Pow(double x, double y) {
    using namespace whole_power;
    int n, whole;
    if (!IsWholeExponent(y, n)) return PowGeneral(x, y, 0);
    double square = x * x;
    if (n == 2) return square;
    if (!IsSmallWholeBase(x, square, whole)) return PowGeneral(x, y, n);
    double power = WholePower(x, n);
    // Two comparisons, not std::fabs: the 32-bit build takes that through
    // the x87 stack and memory.
    if (power < ExactLimit && power > -ExactLimit) return power;
    if ((whole & 1) != 0) return PowGeneral(x, y, 0);
    return EvenWholeBase(x, y, whole, n);
}

}  // namespace CRMATH_PATH
}  // namespace crmath
