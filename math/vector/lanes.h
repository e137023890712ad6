// Several arguments at once: the lane types of the vector builds (lanes.cpp
// compiled once for AVX2 with FMA, four lanes, and once for AVX-512F with
// FMA, eight), and the double-double steps of double_double.h on them.
//
// Each lane does what the scalar FMA build does for its argument: the same
// operations in the same order, each rounded once as there, fused exactly
// where that build fuses (MultiplyAdd, the exact products), so that a lane
// holds the very bits the scalar step would. The arithmetic operators are
// GCC's vector extensions, one IEEE operation per lane; contraction is off
// (fp_mode.h), so no product is fused behind the code's back. Table entries
// are loaded per lane, the same doubles a scalar load reads; integers live
// in 64-bit lanes, and only shifts, additions, masks and comparisons touch
// them.
#pragma once

#include <immintrin.h>

#include <cstdint>

#include "common/double_double.h"

namespace crmath {
inline namespace CRMATH_PATH {
namespace lanes {

#if defined(__AVX512F__)

struct Lanes {
    static constexpr int Width = 8;
    using D = double __attribute__((vector_size(64)));
    using I = std::int64_t __attribute__((vector_size(64)));
    using U = std::uint64_t __attribute__((vector_size(64)));

    static D Load(const double* p) { return D(_mm512_loadu_pd(p)); }
    static void Store(double* p, D v) { _mm512_storeu_pd(p, __m512d(v)); }
    static D Fma(D a, D b, D c) { return D(_mm512_fmadd_pd(__m512d(a), __m512d(b), __m512d(c))); }
    // table[index] and table[index + 1] for each lane (both within the
    // table): a 16-byte load per lane and a transposition, cheaper than two
    // gather instructions where those take a load and more per lane.
    // Lanes 0, 2, 4, 6 go to a and 1, 3, 5, 7 to b, each pair in a 128-bit
    // quarter, so that the interleaving unpacks put the firsts and the
    // seconds in lane order.
    static void LoadPairs(const double* table, U index, D& first, D& second) {
        // The offsets moved to integer registers without a trip through
        // memory, whose store and reloads could wait on the results'
        // stores (4K aliasing).
        __m256i low = _mm512_castsi512_si256(__m512i(index));
        __m256i high = _mm512_extracti64x4_epi64(__m512i(index), 1);
        __m128i parts[4] = {_mm256_castsi256_si128(low), _mm256_extracti128_si256(low, 1), _mm256_castsi256_si128(high),
                            _mm256_extracti128_si256(high, 1)};
        std::uint64_t at[Width];
        for (int q = 0; q < 4; ++q) {
            at[2 * q] = static_cast<std::uint64_t>(_mm_cvtsi128_si64(parts[q]));
            at[2 * q + 1] = static_cast<std::uint64_t>(_mm_extract_epi64(parts[q], 1));
        }
        auto quarters = [&](int l, int m) {
            return _mm256_insertf128_pd(_mm256_castpd128_pd256(_mm_loadu_pd(table + at[l])),
                                        _mm_loadu_pd(table + at[m]), 1);
        };
        __m512d a = _mm512_insertf64x4(_mm512_castpd256_pd512(quarters(0, 2)), quarters(4, 6), 1);
        __m512d b = _mm512_insertf64x4(_mm512_castpd256_pd512(quarters(1, 3)), quarters(5, 7), 1);
        first = D(_mm512_unpacklo_pd(a, b));
        second = D(_mm512_unpackhi_pd(a, b));
    }
    // Bit l set where lane l of a comparison's result is true.
    static unsigned Mask(I m) { return _mm512_test_epi64_mask(__m512i(m), __m512i(m)); }
};

#elif defined(__AVX2__) && defined(__FMA__)

struct Lanes {
    static constexpr int Width = 4;
    using D = double __attribute__((vector_size(32)));
    using I = std::int64_t __attribute__((vector_size(32)));
    using U = std::uint64_t __attribute__((vector_size(32)));

    static D Load(const double* p) { return D(_mm256_loadu_pd(p)); }
    static void Store(double* p, D v) { _mm256_storeu_pd(p, __m256d(v)); }
    static D Fma(D a, D b, D c) { return D(_mm256_fmadd_pd(__m256d(a), __m256d(b), __m256d(c))); }
    static void LoadPairs(const double* table, U index, D& first, D& second) {
        __m128i parts[2] = {_mm256_castsi256_si128(__m256i(index)), _mm256_extracti128_si256(__m256i(index), 1)};
        std::uint64_t at[Width];
        for (int q = 0; q < 2; ++q) {
            at[2 * q] = static_cast<std::uint64_t>(_mm_cvtsi128_si64(parts[q]));
            at[2 * q + 1] = static_cast<std::uint64_t>(_mm_extract_epi64(parts[q], 1));
        }
        auto halves = [&](int l, int m) {
            return _mm256_insertf128_pd(_mm256_castpd128_pd256(_mm_loadu_pd(table + at[l])),
                                        _mm_loadu_pd(table + at[m]), 1);
        };
        __m256d a = halves(0, 2);
        __m256d b = halves(1, 3);
        first = D(_mm256_unpacklo_pd(a, b));
        second = D(_mm256_unpackhi_pd(a, b));
    }
    static unsigned Mask(I m) { return static_cast<unsigned>(_mm256_movemask_pd(__m256d(m))); }
};

#else
#error "the vector build is compiled with -mavx2 -mfma or -mavx512f -mfma"
#endif

using D = Lanes::D;
using I = Lanes::I;
using U = Lanes::U;
constexpr int Width = Lanes::Width;
constexpr unsigned AllLanes = (1u << Width) - 1;

// Reinterpretations, lane by lane.
inline U Bits(D x) { return reinterpret_cast<U>(x); }
inline D FromBits(U bits) { return reinterpret_cast<D>(bits); }
inline D FromBits(I bits) { return reinterpret_cast<D>(bits); }

// Every lane c.
inline D Splat(double c) { return D{} + c; }
inline U SplatBits(std::uint64_t c) { return U{} + c; }

inline D Abs(D x) { return FromBits(Bits(x) & binary64::MagnitudeMask); }

// A lane-wise comparison's result (all ones or zero) as unsigned lanes.
inline U AsBits(I m) { return reinterpret_cast<U>(m); }
inline I AsMask(U m) { return reinterpret_cast<I>(m); }

// Lane by lane a where the comparison's mask is set, b elsewhere.
inline D Select(I mask, D a, D b) {
    U m = AsBits(mask);
    return FromBits((Bits(a) & m) | (Bits(b) & ~m));
}

// The exact integer-valued double of each lane's whole number |n| < 2^51,
// by the rounding shift of binary64.h run backwards: its bits plus n are
// the bits of RoundingShift + n.
inline D ToDouble(I n) {
    constexpr std::uint64_t ShiftBits = binary64::Bits(binary64::RoundingShift);
    return FromBits(AsBits(n) + ShiftBits) - binary64::RoundingShift;
}

struct DD {
    D hi;
    D lo;
};

// double_double.h's steps, lane by lane, in its FMA build's operations.

inline D MultiplyAdd(D a, D b, D c) { return Lanes::Fma(a, b, c); }

inline DD TwoSum(D a, D b) {
    D s = a + b;
    D bVirtual = s - a;
    D aVirtual = s - bVirtual;
    return {s, (a - aVirtual) + (b - bVirtual)};
}

inline DD FastTwoSum(D a, D b) {
    D s = a + b;
    return {s, b - (s - a)};
}

inline DD TwoProduct(D a, D b) {
    D p = a * b;
    return {p, Lanes::Fma(a, b, -p)};
}

}  // namespace lanes
}  // namespace CRMATH_PATH
}  // namespace crmath
