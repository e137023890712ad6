#include "fp_mode.h"

#include "accurate/big_float.h"

#include "common/binary64.h"

#include <bit>
#include <limits>

namespace crmath::accurate {

namespace {

using std::uint32_t;
using std::uint64_t;

// Words of wide arrays: a product of two numbers, or a number with two
// guard words.
constexpr int WideLimbs = 2 * MaxLimbs + 2;

// Bits [offset, offset + 32) of the integer w[0..len); bits outside the
// array are zero, so the offset may be negative or beyond the top.
uint32_t BitsAt(const uint32_t* w, int len, int offset) {
    int word = offset >= 0 ? offset / 32 : -((31 - offset) / 32);
    int shift = offset - 32 * word;
    auto at = [&](int i) -> uint64_t { return i >= 0 && i < len ? w[i] : 0; };
    uint64_t both = at(word) | (at(word + 1) << 32);
    return static_cast<uint32_t>(both >> shift);
}

// Index of the highest set bit of w[0..len), or -1 for zero.
int TopBit(const uint32_t* w, int len) {
    for (int i = len - 1; i >= 0; --i) {
        if (w[i] != 0) return 32 * i + 31 - std::countl_zero(w[i]);
    }
    return -1;
}

int CompareWide(const uint32_t* a, const uint32_t* b, int len) {
    for (int i = len - 1; i >= 0; --i) {
        if (a[i] != b[i]) return a[i] < b[i] ? -1 : 1;
    }
    return 0;
}

// a -= b, for a >= b.
void SubtractWide(uint32_t* a, const uint32_t* b, int len) {
    uint64_t borrow = 0;
    for (int i = 0; i < len; ++i) {
        uint64_t d = uint64_t{a[i]} - b[i] - borrow;
        a[i] = static_cast<uint32_t>(d);
        borrow = (d >> 32) & 1;
    }
}

// w = w * 2^k + low, for 0 < k < 32 and low < 2^k; the top bits shifted
// out are lost (callers size w so that there are none).
void ShiftLeftWide(uint32_t* w, int len, int k, uint32_t low) {
    uint32_t carry = low;
    for (int i = 0; i < len; ++i) {
        uint32_t next = w[i] >> (32 - k);
        w[i] = (w[i] << k) | carry;
        carry = next;
    }
}

}  // namespace

BigFloat::BigFloat(int limbs) : m_nLimbs(limbs), m_bNegative(false), m_nExponent(0), m_anMantissa{} {}

BigFloat BigFloat::FromWide(const uint32_t* wide, int len, int scale, bool negative, int limbs) {
    BigFloat r(limbs);
    int top = TopBit(wide, len);
    if (top < 0) return r;
    // The result keeps the 32 * limbs bits from the top one down.
    int low = top + 1 - 32 * limbs;
    for (int i = 0; i < limbs; ++i) r.m_anMantissa[i] = BitsAt(wide, len, low + 32 * i);
    r.m_bNegative = negative;
    r.m_nExponent = scale + top + 1;
    return r;
}

BigFloat BigFloat::FromDouble(double x, int limbs) {
    binary64::IntegerSignificand s = binary64::DecomposeInteger(x);
    uint32_t wide[2] = {static_cast<uint32_t>(s.m), static_cast<uint32_t>(s.m >> 32)};
    return FromWide(wide, 2, s.e, binary64::SignBitValue(x) != 0, limbs);
}

BigFloat BigFloat::FromFraction(const uint32_t* words, int exponent, int limbs) {
    uint32_t wide[MaxLimbs];
    for (int i = 0; i < limbs; ++i) wide[i] = words[limbs - 1 - i];
    return FromWide(wide, limbs, exponent - 32 * limbs, false, limbs);
}

BigFloat BigFloat::Negated() const {
    BigFloat r = *this;
    r.m_bNegative = !IsZero() && !m_bNegative;
    return r;
}

BigFloat BigFloat::Abs() const {
    BigFloat r = *this;
    r.m_bNegative = false;
    return r;
}

BigFloat BigFloat::Scaled(int k) const {
    BigFloat r = *this;
    if (!IsZero()) r.m_nExponent += k;
    return r;
}

bool BigFloat::Bit(int i) const {
    if (i < 0 || i >= 32 * m_nLimbs) return false;
    return ((m_anMantissa[i / 32] >> (i % 32)) & 1) != 0;
}

bool BigFloat::AnyBitBelow(int i) const {
    if (i <= 0) return false;
    int whole = i / 32;  // words entirely below bit i
    for (int w = 0; w < whole && w < m_nLimbs; ++w) {
        if (m_anMantissa[w] != 0) return true;
    }
    int partial = i % 32;
    return partial != 0 && whole < m_nLimbs && (m_anMantissa[whole] & ((uint32_t{1} << partial) - 1)) != 0;
}

double BigFloat::ToDouble() const {
    constexpr double Infinity = std::numeric_limits<double>::infinity();
    if (IsZero()) return m_bNegative ? -0.0 : 0.0;
    int e = m_nExponent - 1;  // |value| in [2^e, 2^(e+1))
    if (e > binary64::MaxExponent) return m_bNegative ? -Infinity : Infinity;
    // The double's grid below 2^e: 53 bits for a normal result, and the
    // multiples of 2^-1074 below 2^-1022.
    int keep = e >= binary64::MinNormalExponent ? binary64::SignificandBits : e + binary64::IntegerScaleBias;
    if (keep < 0) return m_bNegative ? -0.0 : 0.0;
    int top = 32 * m_nLimbs - 1;
    uint64_t t = 0;
    for (int i = 0; i < keep; ++i) t = (t << 1) | (Bit(top - i) ? 1 : 0);
    int roundIndex = top - keep;
    bool half = Bit(roundIndex);
    bool sticky = AnyBitBelow(roundIndex);
    if (half && (sticky || (t & 1) != 0)) ++t;
    uint64_t bits;
    if (keep == binary64::SignificandBits) {
        if (t == (uint64_t{1} << binary64::SignificandBits)) {  // the rounding carried into a new binade
            t >>= 1;
            ++e;
        }
        if (e > binary64::MaxExponent) return m_bNegative ? -Infinity : Infinity;
        bits =
            (static_cast<uint64_t>(e + binary64::ExponentBias) << binary64::FractionBits) | (t - binary64::ImplicitBit);
    } else {
        // t * 2^-1074; t == 2^52 is the smallest normal, encoded the same way.
        bits = t;
    }
    if (m_bNegative) bits |= binary64::SignBit;
    return binary64::FromBits(bits);
}

int CompareMagnitude(const BigFloat& a, const BigFloat& b) {
    if (a.IsZero() || b.IsZero()) return (a.IsZero() ? 0 : 1) - (b.IsZero() ? 0 : 1);
    if (a.m_nExponent != b.m_nExponent) return a.m_nExponent < b.m_nExponent ? -1 : 1;
    return CompareWide(a.m_anMantissa, b.m_anMantissa, a.m_nLimbs);
}

BigFloat BigFloat::AddMagnitudes(const BigFloat& a, const BigFloat& b, bool subtract) {
    // Both magnitudes as integers over a's last word and one guard word
    // below it; b, shifted right by the difference of exponents, is
    // truncated there. When the shift is more than one bit the result is at
    // least |a|/2, so that truncation costs less than one unit of the
    // result's last place; a shift of at most one bit loses nothing.
    int n = a.m_nLimbs;
    int d = a.m_nExponent - b.m_nExponent;
    uint32_t x[MaxLimbs + 2] = {};
    uint32_t y[MaxLimbs + 2] = {};
    for (int i = 0; i < n; ++i) x[i + 1] = a.m_anMantissa[i];
    for (int i = 0; i <= n; ++i) y[i] = BitsAt(b.m_anMantissa, n, 32 * i - 32 + d);
    if (subtract) {
        SubtractWide(x, y, n + 2);
    } else {
        uint64_t carry = 0;
        for (int i = 0; i < n + 2; ++i) {
            uint64_t s = uint64_t{x[i]} + y[i] + carry;
            x[i] = static_cast<uint32_t>(s);
            carry = s >> 32;
        }
    }
    return FromWide(x, n + 2, a.m_nExponent - 32 * n - 32, a.m_bNegative, n);
}

BigFloat BigFloat::SignedSum(const BigFloat& a, const BigFloat& b, bool negateB) {
    BigFloat other = negateB ? b.Negated() : b;
    if (a.IsZero()) return other;
    if (other.IsZero()) return a;
    int c = CompareMagnitude(a, other);
    bool subtract = a.m_bNegative != other.m_bNegative;
    if (subtract && c == 0) return BigFloat(a.m_nLimbs);
    return c >= 0 ? AddMagnitudes(a, other, subtract) : AddMagnitudes(other, a, subtract);
}

BigFloat operator+(const BigFloat& a, const BigFloat& b) { return BigFloat::SignedSum(a, b, false); }

BigFloat operator-(const BigFloat& a, const BigFloat& b) { return BigFloat::SignedSum(a, b, true); }

BigFloat operator*(const BigFloat& a, const BigFloat& b) {
    int n = a.m_nLimbs;
    uint32_t w[WideLimbs] = {};
    for (int i = 0; i < n; ++i) {
        // (2^32 - 1)^2 + 2 (2^32 - 1) == 2^64 - 1: the sum cannot overflow.
        uint64_t carry = 0;
        for (int j = 0; j < n; ++j) {
            uint64_t cur = uint64_t{a.m_anMantissa[i]} * b.m_anMantissa[j] + w[i + j] + carry;
            w[i + j] = static_cast<uint32_t>(cur);
            carry = cur >> 32;
        }
        w[i + n] = static_cast<uint32_t>(carry);
    }
    return BigFloat::FromWide(w, 2 * n, a.m_nExponent + b.m_nExponent - 64 * n, a.m_bNegative != b.m_bNegative, n);
}

BigFloat MultiplySmall(const BigFloat& a, uint32_t c) {
    int n = a.m_nLimbs;
    uint32_t w[MaxLimbs + 1] = {};
    uint64_t carry = 0;
    for (int i = 0; i < n; ++i) {
        uint64_t cur = uint64_t{a.m_anMantissa[i]} * c + carry;
        w[i] = static_cast<uint32_t>(cur);
        carry = cur >> 32;
    }
    w[n] = static_cast<uint32_t>(carry);
    return BigFloat::FromWide(w, n + 1, a.m_nExponent - 32 * n, a.m_bNegative, n);
}

BigFloat DivideSmall(const BigFloat& a, uint32_t c) {
    int n = a.m_nLimbs;
    if (c == 0) return BigFloat(n);
    // The dividend with two zero words below it, so that the quotient keeps
    // at least 32 n + 32 bits before its truncation to n words.
    uint32_t q[MaxLimbs + 2] = {};
    uint64_t rest = 0;
    for (int i = n + 1; i >= 0; --i) {
        uint64_t cur = (rest << 32) | (i >= 2 ? a.m_anMantissa[i - 2] : 0);
        q[i] = static_cast<uint32_t>(cur / c);
        rest = cur % c;
    }
    return BigFloat::FromWide(q, n + 2, a.m_nExponent - 32 * n - 64, a.m_bNegative, n);
}

BigFloat operator/(const BigFloat& a, const BigFloat& b) {
    int n = a.m_nLimbs;
    if (b.IsZero() || a.IsZero()) return BigFloat(n);
    // Restoring division, one bit at a time: q = floor(A 2^(32n+1) / B) for
    // the magnitudes' integers A and B, 32 n + 1 or 32 n + 2 bits since
    // A / B lies in (1/2, 2). The remainder stays below 2 B < 2^(32n+1).
    uint32_t rest[MaxLimbs + 1] = {};
    uint32_t divisor[MaxLimbs + 1] = {};
    uint32_t q[MaxLimbs + 1] = {};
    for (int i = 0; i < n; ++i) {
        rest[i] = a.m_anMantissa[i];
        divisor[i] = b.m_anMantissa[i];
    }
    for (int i = 32 * n + 1; i >= 0; --i) {
        if (CompareWide(rest, divisor, n + 1) >= 0) {
            SubtractWide(rest, divisor, n + 1);
            q[i / 32] |= uint32_t{1} << (i % 32);
        }
        ShiftLeftWide(rest, n + 1, 1, 0);
    }
    return BigFloat::FromWide(q, n + 1, a.m_nExponent - b.m_nExponent - 32 * n - 1, a.m_bNegative != b.m_bNegative, n);
}

BigFloat Sqrt(const BigFloat& a) {
    int n = a.m_nLimbs;
    if (a.IsZero() || a.m_bNegative) return BigFloat(n);
    // a == A 2^e with e == exponent - 32 n. The integer N = A 2^(32n + t),
    // t in {0, 1} making e - 32 n - t even, has at least 64 n - 1 bits, so
    // its integer square root has at least 32 n: sqrt(a) == sqrt(N) *
    // 2^((e - 32 n - t) / 2).
    int e = a.m_nExponent - 32 * n;
    int t = e & 1;
    uint32_t wide[2 * MaxLimbs + 1] = {};
    for (int i = 0; i < n; ++i) wide[n + i] = a.m_anMantissa[i];
    if (t != 0) ShiftLeftWide(wide, 2 * n + 1, 1, 0);
    // Digit-by-digit square root, two bits of N at a time from the top:
    // root and rest keep rest <= 2 root, well inside n + 2 words.
    uint32_t root[MaxLimbs + 2] = {};
    uint32_t rest[MaxLimbs + 2] = {};
    uint32_t trial[MaxLimbs + 2] = {};
    int len = n + 2;
    for (int p = 32 * n; p >= 0; --p) {
        uint32_t pair = (BitsAt(wide, 2 * n + 1, 2 * p)) & 3;
        ShiftLeftWide(rest, len, 2, pair);
        for (int i = 0; i < len; ++i) trial[i] = root[i];
        ShiftLeftWide(trial, len, 2, 1);
        bool set = CompareWide(rest, trial, len) >= 0;
        if (set) SubtractWide(rest, trial, len);
        ShiftLeftWide(root, len, 1, set ? 1 : 0);
    }
    return BigFloat::FromWide(root, len, (e - 32 * n - t) / 2, false, n);
}

bool RoundsAlike(const BigFloat& v, int errorBits, double& result) {
    if (v.IsZero()) {
        result = v.ToDouble();
        return true;
    }
    // Ends twice as far out as the bound: the truncation in forming them
    // (below 2^(2 - 32 n) |v| <= 2^(-6 - errorBits) |v|) then cannot bring
    // them inside the interval, and rounding is monotonic.
    BigFloat d = v.Abs().Scaled(1 - errorBits);
    double low = (v - d).ToDouble();
    double high = (v + d).ToDouble();
    if (low != high) return false;
    result = low;
    return true;
}

}  // namespace crmath::accurate
