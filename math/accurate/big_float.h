// A binary floating-point number of a precision chosen at run time, for the
// accurate path: sign, exponent and a magnitude of `Limbs()` 32-bit words.
//
// The value is (-1)^sign * 0.m * 2^exponent, where 0.m is the fraction whose
// bits are the words, most significant first; a nonzero value is normalised
// (the top bit of the top word is set), so |value| lies in
// [2^(exponent-1), 2^exponent). The storage is a fixed array inside the
// object: no heap allocation, and nothing shared between threads.
//
// Every operation returns the exact result truncated toward zero to the
// precision of its operands (both operands must have the same precision),
// or within two units of its last place: its relative error is below
// 2^(2 - 32 * Limbs()). Exponents stay far inside int for every use here
// (the arguments are doubles and the chains of operations are short).
#pragma once

#include <cstdint>

namespace crmath::accurate {

// 64 words, 2048 bits: above the largest working precision the Ziv loop
// uses, so that the fixed arrays hold every operand.
constexpr int MaxLimbs = 64;

class BigFloat {
public:
    // Zero with the given precision in words (1 to MaxLimbs).
    explicit BigFloat(int limbs = 1);

    // x exactly (limbs >= 2 holds any double). x must be finite.
    static BigFloat FromDouble(double x, int limbs);
    // The integer wide[0] + wide[1] 2^32 + ... (len words, least significant
    // first) times 2^scale, truncated to the precision.
    static BigFloat FromWide(const std::uint32_t* wide, int len, int scale, bool negative, int limbs);
    // 0.words * 2^exponent for words most significant first (the layout of
    // math/accurate/constants.h), truncated to the precision.
    static BigFloat FromFraction(const std::uint32_t* words, int exponent, int limbs);

    int Limbs() const { return m_nLimbs; }
    bool IsZero() const { return m_anMantissa[m_nLimbs - 1] == 0; }
    bool IsNegative() const { return m_bNegative; }
    // The e with |value| in [2^(e-1), 2^e); meaningless for zero.
    int Exponent() const { return m_nExponent; }

    BigFloat Negated() const;
    BigFloat Abs() const;
    // The value times 2^k, exactly.
    BigFloat Scaled(int k) const;

    // The double nearest the value, ties to even, on the subnormal grid
    // below 2^-1022; an infinity once |value| >= DBL_MAX + ulp(DBL_MAX)/2.
    double ToDouble() const;

    friend BigFloat operator+(const BigFloat& a, const BigFloat& b);
    friend BigFloat operator-(const BigFloat& a, const BigFloat& b);
    friend BigFloat operator*(const BigFloat& a, const BigFloat& b);
    // b must be nonzero; a zero divisor gives zero rather than a trap.
    friend BigFloat operator/(const BigFloat& a, const BigFloat& b);
    friend BigFloat MultiplySmall(const BigFloat& a, std::uint32_t c);
    // c must be nonzero; zero gives zero.
    friend BigFloat DivideSmall(const BigFloat& a, std::uint32_t c);
    // a must not be negative; a negative argument gives zero.
    friend BigFloat Sqrt(const BigFloat& a);
    // -1, 0 or 1 as |a| is below, equal to or above |b|.
    friend int CompareMagnitude(const BigFloat& a, const BigFloat& b);

private:
    // Adds (or, when subtract, subtracts) magnitudes, |a| >= |b|, with a's sign.
    static BigFloat AddMagnitudes(const BigFloat& a, const BigFloat& b, bool subtract);
    static BigFloat SignedSum(const BigFloat& a, const BigFloat& b, bool negateB);
    // Bit i of the magnitude, counting from its least significant bit.
    bool Bit(int i) const;
    // Whether any bit below bit i is set (none for i <= 0).
    bool AnyBitBelow(int i) const;

    int m_nLimbs;
    bool m_bNegative;
    int m_nExponent;
    std::uint32_t m_anMantissa[MaxLimbs];  // least significant word first
};

// Ziv's rounding test in multi-precision: the exact value lies within
// |v| 2^-errorBits of v. If every number of that interval rounds to the same
// double, stores it in result and returns true. errorBits must be at most
// 32 * v.Limbs() - 8, so that the interval's ends are formed accurately.
bool RoundsAlike(const BigFloat& v, int errorBits, double& result);

}  // namespace crmath::accurate
