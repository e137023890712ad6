// The multi-precision arithmetic under the accurate path, against MPFR.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>

#include "mpfr_reference.h"
#include "accurate/big_float.h"
#include "accurate/constants.h"

namespace {

using crmath::accurate::BigFloat;
using mathcheck::Bits;
using mathcheck::HexAndBits;
using mathcheck::Rounded;

BigFloat Integer(std::uint64_t m, int scale) {
    std::uint32_t wide[2] = {static_cast<std::uint32_t>(m), static_cast<std::uint32_t>(m >> 32)};
    return BigFloat::FromWide(wide, 2, scale, false, 4);
}

// Values m 2^scale at and around the rounding boundaries of doubles.
TEST(BigFloatToDouble, RoundsToNearestEvenOnTheDoubleGrid) {
    constexpr std::uint64_t Two52 = std::uint64_t{1} << 52;
    constexpr std::uint64_t Two53 = std::uint64_t{1} << 53;
    constexpr std::uint64_t Two54 = std::uint64_t{1} << 54;
    struct Case {
        std::uint64_t m;
        int scale;
        double expected;
        // clang-format off
    } cases[] = {
        {1, -1074, 0x1p-1074},                        // smallest subnormal
        {1, -1075, 0.0},                              // half of it: a tie, to even 0
        {3, -1076, 0x1p-1074},                        // just above that half
        {3, -1075, 0x1p-1073},                        // 1.5 units: a tie, to 2
        {5, -1075, 0x1p-1073},                        // 2.5 units: a tie, to 2
        {Two52 + 1, -1075, 0x1p-1023},                // 2^51 + 1/2 units, to 2^51
        {Two53 - 1, -1075, 0x1p-1022},                // 2^52 - 1/2 units, to even 2^52
        {Two53 + 1, -53, 0x1p0},                    // 1 + 2^-53: a tie, to 1
        {Two53 + 3, -53, 0x1.0000000000002p0},      // 1 + 3 2^-53: a tie, up
        {Two54 - 1, 0, 0x1p54},                       // carries into the next binade
        {Two54 - 3, 970, 0x1.ffffffffffffep1023},     // DBL_MAX - ulp/2: a tie, to even
        {2 * Two54 - 3, 969, DBL_MAX},                // just below DBL_MAX + ulp/2
        {Two54 - 1, 970, std::numeric_limits<double>::infinity()},  // DBL_MAX + ulp/2
        {1, 1024, std::numeric_limits<double>::infinity()},
    };
    // clang-format on
    for (const Case& c : cases) {
        EXPECT_EQ(Bits(Integer(c.m, c.scale).ToDouble()), Bits(c.expected)) << c.m << " * 2^" << c.scale;
        EXPECT_EQ(Bits(Integer(c.m, c.scale).Negated().ToDouble()), Bits(-c.expected));
    }
}

TEST(BigFloatToDouble, GivesBackEveryDouble) {
    for (double x : {0x1p-1074, 0x1.8p-1060, 0x1.fffffffffffffp-1023, 0x1p-1022, 1.0 / 3, -2.5, 1e300, DBL_MAX}) {
        EXPECT_EQ(Bits(BigFloat::FromDouble(x, 2).ToDouble()), Bits(x)) << HexAndBits(x);
    }
}

// Two doubles whose exponents differ by less than 60: their sum, difference
// and product are exact at 128 bits, so rounding them must match MPFR.
TEST(BigFloatArithmetic, ExactOperationsRoundLikeMpfr) {
    std::mt19937_64 rng(1);
    std::uniform_int_distribution<int> exponent(-40, 40);
    for (int i = 0; i < 4000; ++i) {
        double a = std::ldexp(1.0 + double(rng() >> 12) * 0x1p-52, exponent(rng));
        double b = std::ldexp(1.0 + double(rng() >> 12) * 0x1p-52, exponent(rng));
        if (rng() & 1) b = -b;
        BigFloat x = BigFloat::FromDouble(a, 4);
        BigFloat y = BigFloat::FromDouble(b, 4);
        EXPECT_EQ(Bits((x + y).ToDouble()), Bits(Rounded(mpfr_add, a, b))) << HexAndBits(a) << HexAndBits(b);
        EXPECT_EQ(Bits((x - y).ToDouble()), Bits(Rounded(mpfr_sub, a, b))) << HexAndBits(a) << HexAndBits(b);
        EXPECT_EQ(Bits((x * y).ToDouble()), Bits(Rounded(mpfr_mul, a, b))) << HexAndBits(a) << HexAndBits(b);
    }
}

// Quotients and square roots are inexact; their error is within the bound,
// so whatever the rounding test accepts must be MPFR's result. Neither can
// be a midpoint between doubles, so at 192 bits the test should decide.
TEST(BigFloatArithmetic, InexactOperationsMeetTheirBound) {
    std::mt19937_64 rng(2);
    std::uniform_int_distribution<int> exponent(-1000, 1000);
    for (int limbs : {3, 6, 60}) {
        for (int i = 0; i < 1000; ++i) {
            double a = std::ldexp(1.0 + double(rng() >> 12) * 0x1p-52, exponent(rng));
            double b = std::ldexp(1.0 + double(rng() >> 12) * 0x1p-52, exponent(rng));
            std::uint32_t small = static_cast<std::uint32_t>(rng());
            BigFloat x = BigFloat::FromDouble(a, limbs);
            BigFloat y = BigFloat::FromDouble(b, limbs);
            double result = 0;
            int bits = 32 * limbs - 8;
            ASSERT_TRUE(RoundsAlike(x / y, bits, result)) << HexAndBits(a) << HexAndBits(b);
            EXPECT_EQ(Bits(result), Bits(Rounded(mpfr_div, a, b))) << HexAndBits(a) << " / " << HexAndBits(b);
            ASSERT_TRUE(RoundsAlike(Sqrt(x), bits, result)) << HexAndBits(a);
            EXPECT_EQ(Bits(result), Bits(Rounded(mpfr_sqrt, a))) << HexAndBits(a);
            if (small == 0) continue;
            double c = double(small);
            if (RoundsAlike(DivideSmall(x, small), bits, result)) {
                EXPECT_EQ(Bits(result), Bits(Rounded(mpfr_div, a, c))) << HexAndBits(a) << " / " << small;
            }
            EXPECT_EQ(Bits(MultiplySmall(x, small).ToDouble()), Bits(Rounded(mpfr_mul, a, c)));
        }
    }
}

// A difference of nearly equal numbers keeps every bit: (1 + 2^-100) - 1.
TEST(BigFloatArithmetic, CancellationIsExact) {
    BigFloat one = BigFloat::FromDouble(1.0, 6);
    BigFloat tiny = BigFloat::FromDouble(0x1p-100, 6);
    EXPECT_EQ(((one + tiny) - one).ToDouble(), 0x1p-100);
    EXPECT_EQ((one - (one + tiny)).ToDouble(), -0x1p-100);
    EXPECT_TRUE((one - one).IsZero());
}

// The words of the constants against MPFR's, 3072 bits each.
TEST(AccurateConstants, MatchMpfr) {
    namespace constants = crmath::constants;
    constexpr int Bits = 32 * constants::Words;
    // 2^3072 is outside the double range other tests set.
    mpfr_exp_t emax = mpfr_get_emax();
    mpfr_set_emax(mpfr_get_emax_max());
    mpfr_t pi, value, scratch;
    mpfr_inits2(Bits + 64, pi, value, scratch, static_cast<mpfr_ptr>(nullptr));
    mpfr_const_pi(pi, MPFR_RNDN);
    auto expectWords = [&](const std::uint32_t* words, const char* name) {
        // The truncated words: floor(value * 2^Bits), as bits of the fraction.
        mpfr_mul_2ui(scratch, value, Bits, MPFR_RNDN);
        mpfr_rint_floor(scratch, scratch, MPFR_RNDN);
        for (int i = constants::Words - 1; i >= 0; --i) {
            mpfr_t word;
            mpfr_init2(word, Bits + 64);
            mpfr_fmod_ui(word, scratch, 1ul << 32, MPFR_RNDN);
            EXPECT_EQ(words[i], static_cast<std::uint32_t>(mpfr_get_ui(word, MPFR_RNDN))) << name << " word " << i;
            mpfr_sub(scratch, scratch, word, MPFR_RNDN);
            mpfr_div_2ui(scratch, scratch, 32, MPFR_RNDN);
            mpfr_clear(word);
        }
    };
    mpfr_ui_div(value, 2, pi, MPFR_RNDN);
    expectWords(constants::TwoOverPi, "2/pi");
    mpfr_div_2ui(value, pi, 2, MPFR_RNDN);
    expectWords(constants::PiOverFour, "pi/4");
    mpfr_const_log2(value, MPFR_RNDN);
    expectWords(constants::Ln2, "ln 2");
    mpfr_set_ui(value, 10, MPFR_RNDN);
    mpfr_log(value, value, MPFR_RNDN);
    mpfr_div_2ui(value, value, 2, MPFR_RNDN);
    expectWords(constants::Ln10OverFour, "ln(10)/4");
    mpfr_clears(pi, value, scratch, static_cast<mpfr_ptr>(nullptr));
    mpfr_set_emax(emax);
}

}  // namespace
