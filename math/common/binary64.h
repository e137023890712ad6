// The binary64 format as the library reads and builds doubles: its layout,
// the decomposition of a double into sign, exponent and significand, exact
// powers of two, signs given by bits, and the rounding of a double to an
// integer by adding 1.5 2^52, with which the reductions pick their table
// points. Every file of the library takes these from here.
//
// A double's 64 bits are a sign bit, 11 exponent bits biased by 1023 and
// 52 fraction bits; a normal double is (-1)^s 1.f 2^(E - 1023) for the
// biased exponent E in [1, 2046], a subnormal (E = 0) is (-1)^s 0.f
// 2^-1022, and E = 2047 holds the infinities (f = 0) and NaNs. The bits of
// non-negative doubles are ordered as their values, which the library's
// range tests use: one unsigned comparison.
//
// The fast paths are compiled twice (math/CMakeLists.txt, double_double.h):
// each build's functions live in its own inline namespace, CRMATH_PATH,
// chosen here, so that no two builds share an out-of-line copy of an
// inline function.
#pragma once

#include <bit>
#include <cstdint>

#if !defined(CRMATH_FMA_PATH)
#define CRMATH_FMA_PATH 0
#endif
#if CRMATH_FMA_PATH
#if !defined(__FMA__)
#error "the FMA build of the fast paths is compiled with -mfma"
#endif
#if defined(CRMATH_VECTOR_PATH)
// A vector build (math/vector/): the FMA build's operations, with its own
// namespace for the inline functions it compiles with wider instructions.
#define CRMATH_PATH CRMATH_VECTOR_PATH
#else
#define CRMATH_PATH fma_path
#endif
#else
#define CRMATH_PATH portable_path
#endif

namespace crmath {
inline namespace CRMATH_PATH {
namespace binary64 {

// Layout.
constexpr int FractionBits = 52;
constexpr int SignificandBits = FractionBits + 1;  // with the implicit bit
// u, the unit roundoff: half an ulp of 1, the relative error of one rounding.
constexpr double UnitRoundoff = 0x1p-53;
constexpr int ExponentBias = 1023;
constexpr std::uint64_t SignBit = std::uint64_t{1} << 63;
constexpr std::uint64_t MagnitudeMask = ~SignBit;  // all but the sign bit
constexpr std::uint64_t FractionMask = (std::uint64_t{1} << FractionBits) - 1;
constexpr std::uint64_t ExponentMask = 0x7ff;                            // of the bits shifted down by FractionBits
constexpr std::uint64_t ImplicitBit = std::uint64_t{1} << FractionBits;  // the leading 1 of a normal
constexpr std::uint64_t OneBits = std::uint64_t{ExponentBias} << FractionBits;  // the bits of 1.0
constexpr std::uint64_t MinNormalBits = ImplicitBit;                            // the bits of 2^-1022
constexpr std::uint64_t InfinityBits = ExponentMask << FractionBits;

// Exponents of the range: 2^MinNormalExponent is the least normal double,
// 2^LeastSubnormalExponent the least subnormal, and 2^MaxExponent the
// largest power of two below the overflow threshold 2^1024.
constexpr int MinNormalExponent = 1 - ExponentBias;                       // -1022
constexpr int MaxExponent = ExponentBias;                                 // 1023
constexpr int LeastSubnormalExponent = MinNormalExponent - FractionBits;  // -1074
// A double is M 2^(E - IntegerScaleBias) with M its 53-bit integer
// significand (the fraction and the implicit bit) and E its biased
// exponent, 1 for subnormals.
constexpr int IntegerScaleBias = ExponentBias + FractionBits;  // 1075

// Decomposition.
// The compiler's own bit cast where the library has no std::bit_cast (the
// WebAssembly toolchain's libc++); the same operation.
#if defined(__cpp_lib_bit_cast)
constexpr std::uint64_t Bits(double x) { return std::bit_cast<std::uint64_t>(x); }
constexpr double FromBits(std::uint64_t bits) { return std::bit_cast<double>(bits); }
#else
constexpr std::uint64_t Bits(double x) { return __builtin_bit_cast(std::uint64_t, x); }
constexpr double FromBits(std::uint64_t bits) { return __builtin_bit_cast(double, bits); }
#endif
// The biased exponent E of the bits of a double of either sign.
inline int BiasedExponent(std::uint64_t bits) { return static_cast<int>((bits >> FractionBits) & ExponentMask); }
// The exponent e of a positive normal double, 2^e <= x < 2^(e+1), from its bits.
inline int UnbiasedExponent(std::uint64_t bits) { return static_cast<int>(bits >> FractionBits) - ExponentBias; }

// |x| = m 2^e exactly for a finite x, m < 2^53 an integer (the fraction
// with the implicit bit for a normal x, the fraction alone for a subnormal).
struct IntegerSignificand {
    std::uint64_t m;
    int e;
};

inline IntegerSignificand DecomposeInteger(double x) {
    std::uint64_t bits = Bits(x);
    std::uint64_t fraction = bits & FractionMask;
    int biased = BiasedExponent(bits);
    if (biased == 0) return {fraction, 1 - IntegerScaleBias};
    return {fraction | ImplicitBit, biased - IntegerScaleBias};
}

// The same for a normal x, without the test for subnormals.
inline IntegerSignificand DecomposeNormal(double x) {
    std::uint64_t bits = Bits(x);
    return {(bits & FractionMask) | ImplicitBit, BiasedExponent(bits) - IntegerScaleBias};
}

// Powers of two.

// 2^k for k in [MinNormalExponent, MaxExponent], built from its bits.
inline double PowerOfTwo(int k) { return FromBits(static_cast<std::uint64_t>(k + ExponentBias) << FractionBits); }

// r 2^k for r in [2^-52, 2^55] and k in [-1077, 1024] (r < 4 once k > 0).
// A product by a power of two is exact whenever its result is a double
// (normal or subnormal) and overflows to an infinity exactly when
// r 2^k >= 2^1024. Past the range of 2^k as a double it takes two steps,
// the first of which stays normal.
inline double ScaleByPowerOfTwo(double r, int k) {
    if (k >= MinNormalExponent && k <= MaxExponent) return r * PowerOfTwo(k);
    int half = k / 2;
    return r * PowerOfTwo(half) * PowerOfTwo(k - half);
}

// Signs, given by bits rather than by a jump on them, which would follow
// the argument at random.

// x's sign bit in place: SignBit or 0.
inline std::uint64_t SignOf(double x) { return Bits(x) & SignBit; }
// 1 when x's sign bit is set, 0 otherwise.
inline std::uint64_t SignBitValue(double x) { return Bits(x) >> 63; }
// x negated when sign is SignBit, unchanged when it is 0.
inline double FlipSign(double x, std::uint64_t sign) { return FromBits(Bits(x) ^ sign); }
// magnitude >= 0 with the sign of x.
inline double WithSign(double magnitude, double x) { return FlipSign(magnitude, SignOf(x)); }

// Rounding to an integer: for |x| < 2^51, x + 1.5 2^52 lies in [2^52, 2^53),
// whose unit is 1, so the sum is x rounded to the nearest integer (ties to
// even) plus RoundingShift, and that integer sits in the sum's low bits,
// negative ones in two's complement.
constexpr double RoundingShift = 0x1.8p52;

struct NearestInteger {
    double value;        // x rounded to the nearest integer
    std::uint64_t bits;  // the sum's bits: the integer in the low bits
};

inline NearestInteger RoundToInteger(double x) {
    double shifted = x + RoundingShift;
    std::uint64_t bits = Bits(shifted);
    return {shifted - RoundingShift, bits};
}

}  // namespace binary64
}  // namespace CRMATH_PATH
}  // namespace crmath
