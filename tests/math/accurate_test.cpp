// The accurate path against MPFR: random arguments over each function's
// whole domain, and a table of arguments known to be hard to round.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <utility>
#include <vector>

#include "accurate/accurate.h"
#include "mpfr_reference.h"

namespace {

using mathcheck::Bits;
using mathcheck::HexAndBits;
using mathcheck::Rounded;

struct Unary {
    const char* name;
    double (*accurate)(double);
    mathcheck::MpfrUnary reference;
};

const Unary ExpFunction{"exp", crmath::accurate::Exp, mpfr_exp};
const Unary LogFunction{"log", crmath::accurate::Log, mpfr_log};
const Unary Log10Function{"log10", crmath::accurate::Log10, mpfr_log10};
const Unary TrigFunctions[] = {{"sin", crmath::accurate::Sin, mpfr_sin},
                               {"cos", crmath::accurate::Cos, mpfr_cos},
                               {"tan", crmath::accurate::Tan, mpfr_tan}};
const Unary AtanFunction{"atan", crmath::accurate::Atan, mpfr_atan};
const Unary ArcFunctions[] = {{"asin", crmath::accurate::Asin, mpfr_asin}, {"acos", crmath::accurate::Acos, mpfr_acos}};

void ExpectCorrectlyRounded(const Unary& f, const std::vector<double>& arguments) {
    for (double x : arguments) {
        EXPECT_EQ(Bits(f.accurate(x)), Bits(Rounded(f.reference, x))) << f.name << "(" << HexAndBits(x) << ")";
    }
}

// Arguments of magnitude 2^e (1 + f), e uniform in [minExponent, maxExponent]
// and f uniform on the 52-bit grid, with random signs when signed: every
// binade as likely as any other.
class Arguments {
public:
    explicit Arguments(std::uint64_t seed) : rng_(seed) {}

    double Magnitude(int minExponent, int maxExponent) {
        std::uniform_int_distribution<int> exponent(minExponent, maxExponent);
        return std::ldexp(1.0 + double(rng_() >> 12) * 0x1p-52, exponent(rng_));
    }
    double Signed(int minExponent, int maxExponent) {
        double x = Magnitude(minExponent, maxExponent);
        return (rng_() & 1) != 0 ? -x : x;
    }
    double Uniform(double low, double high) { return std::uniform_real_distribution<double>(low, high)(rng_); }
    // count arguments from each generator in turn.
    template <typename... Generators>
    std::vector<double> Mix(int count, Generators... generators) {
        std::vector<double> out;
        for (int i = 0; i < count; ++i) (out.push_back(generators(*this)), ...);
        return out;
    }

private:
    std::mt19937_64 rng_;
};

constexpr int Count = 1500;  // arguments per generator

TEST(AccurateRandom, Exp) {
    Arguments a(10);
    ExpectCorrectlyRounded(ExpFunction, a.Mix(
                                            Count, [](Arguments& g) { return g.Uniform(-746, 710); },
                                            [](Arguments& g) { return g.Signed(-1074, 9) * 0.7; },
                                            [](Arguments& g) { return g.Uniform(-745.2, -708); }));
}

TEST(AccurateRandom, LogAndLog10) {
    Arguments a(11);
    std::vector<double> arguments = a.Mix(
        Count, [](Arguments& g) { return g.Magnitude(-1074, 1023); },
        [](Arguments& g) { return 1.0 + g.Signed(-60, -2); }, [](Arguments& g) { return g.Uniform(0.5, 2.0); });
    ExpectCorrectlyRounded(LogFunction, arguments);
    ExpectCorrectlyRounded(Log10Function, arguments);
}

TEST(AccurateHardCases, ExpAndLog) {
    // Published worst cases for exp (results with 52 to 54 equal bits after
    // the 53rd) and for log (61 ones after the 53rd bit); exp's limits.
    // clang-format off
    ExpectCorrectlyRounded(ExpFunction, {-0x1.e8bdbfcd9144ep+3, -0x1.71e0b869b5e79p+2,
                                         -0x1.02393d5976769p+1, 709.782712893384,
                                         0x1.62e42fefa39efp+9, 0x1.62e42fefa39fp+9,
                                         -0x1.74910d52d3051p+9, -0x1.74910d52d3052p+9,
                                         -745.1332191019411, -745.1332191019412, 0x1p-1074,
                                         -0x1p-1074, 0x1p-54, -0x1p-54, -0x1p-53, 47, 1});
    std::vector<double> logs = {0x1.ac50b409c8aeep+8, 0x1p-1074, 0x1.fffffffffffffp+1023,
                                0x1.0000000000001p0, 0x1.fffffffffffffp-1, 10, 1000, 1e22,
                                2.718281828459045};
    // clang-format on
    ExpectCorrectlyRounded(LogFunction, logs);
    ExpectCorrectlyRounded(Log10Function, logs);
}

TEST(AccurateRandom, Trigonometric) {
    Arguments a(12);
    std::vector<double> arguments = a.Mix(
        Count, [](Arguments& g) { return g.Signed(-1074, 1023); }, [](Arguments& g) { return g.Uniform(-10, 10); },
        // near multiples of pi/2: k * (pi/2 rounded) is off by about k 2^-54
        [](Arguments& g) { return std::floor(g.Uniform(-1e6, 1e6)) * 1.5707963267948966; });
    for (const Unary& f : TrigFunctions) ExpectCorrectlyRounded(f, arguments);
}

TEST(AccurateHardCases, Trigonometric) {
    // 6381956970095103 2^797 is the double closest to a multiple of pi/2
    // relative to its size; the others are the largest doubles, doubles next
    // to pi/4 (where the reduction starts), pi/2 and pi, and tiny ones.
    std::vector<double> arguments = {0x1.6ac5b262ca1ffp+849, 0x1.fffffffffffffp+1023, -0x1.fffffffffffffp+1023,
                                     0x1p+1023, 1e22, 1e300, 0.7853981633974483, 0.7853981633974484, 1.5707963267948966,
                                     3.141592653589793, 0x1p-1074, 0x1p-26, 0.5235987755982988, 1,
                                     // published hard-to-round arguments of sin
                                     -0x1C463ABECCB2BCp-48, -0x1921FB54442D18p-48, -0x15FDBBE9BBA775p-48,
                                     -0x12D97C7F3321D2p-48, -0x13EF5E69E998F9p-49, -0x12DB3D465C35BFp-49,
                                     -0x1F84526397905Dp-53};
    for (const Unary& f : TrigFunctions) ExpectCorrectlyRounded(f, arguments);
}

// For each binade scale 2^e, the integers q < 2^53 that bring q 2^e
// closest to a multiple of pi/2 are the denominators of the continued
// fraction convergents of 2^e / (pi/2): the hardest arguments for the
// reduction in every binade, up to the largest doubles.
std::vector<double> NearMultiplesOfPiOverTwo() {
    std::vector<double> out;
    constexpr double Two53 = 0x1p53;
    mpfr_t t, a;
    for (int e = -52; e <= 971; e += 7) {
        mpfr_prec_t precision = (e > 0 ? e : 0) + 400;  // the convergents below 2^53 need ~110 bits more
        mpfr_inits2(precision, t, a, static_cast<mpfr_ptr>(nullptr));
        mpfr_const_pi(t, MPFR_RNDN);
        mpfr_ui_div(t, 2, t, MPFR_RNDN);
        mpfr_mul_2si(t, t, e, MPFR_RNDN);  // 2^e / (pi/2)
        double previous = 0, current = 1;  // convergent denominators q(n-2), q(n-1)
        mpfr_frac(t, t, MPFR_RNDN);
        while (!mpfr_zero_p(t)) {
            mpfr_ui_div(t, 1, t, MPFR_RNDN);
            mpfr_floor(a, t);
            mpfr_sub(t, t, a, MPFR_RNDN);
            double next = mpfr_get_d(a, MPFR_RNDN) * current + previous;
            if (!(next < Two53)) break;
            previous = current;
            current = next;  // exact: below 2^53
            out.push_back(std::ldexp(current, e));
        }
        mpfr_clears(t, a, static_cast<mpfr_ptr>(nullptr));
    }
    return out;
}

TEST(AccurateHardCases, NextToMultiplesOfPiOverTwo) {
    std::vector<double> arguments = NearMultiplesOfPiOverTwo();
    ASSERT_GT(arguments.size(), 3000u);
    for (const Unary& f : TrigFunctions) ExpectCorrectlyRounded(f, arguments);
}

TEST(AccurateRandom, Atan) {
    Arguments a(13);
    ExpectCorrectlyRounded(AtanFunction, a.Mix(
                                             Count, [](Arguments& g) { return g.Signed(-1074, 1023); },
                                             [](Arguments& g) { return g.Uniform(-4, 4); }));
}

TEST(AccurateRandom, AsinAndAcos) {
    Arguments a(14);
    std::vector<double> arguments = a.Mix(
        Count, [](Arguments& g) { return g.Signed(-1074, -1); }, [](Arguments& g) { return g.Uniform(-1, 1); },
        [](Arguments& g) { return g.Uniform(-1, 1) < 0 ? g.Magnitude(-53, -1) - 1 : 1 - g.Magnitude(-53, -1); });
    for (const Unary& f : ArcFunctions) ExpectCorrectlyRounded(f, arguments);
}

TEST(AccurateHardCases, InverseTrigonometric) {
    std::vector<double> arguments = {1, -1, 0x1.fffffffffffffp-1, -0x1.fffffffffffffp-1, 0x1p-1074, -0x1p-1074, 0x1p-27,
                                     0.5, -0.5, 0x1.6a09e667f3bcdp-1,
                                     // published hard-to-round arguments of asin
                                     -0x1FFFFFFFFFFFFEp-53, -0x1F8452639769F4p-53, -0x1DEBCD3D2CB452p-53,
                                     -0x1AD49E2E6DD60Dp-53, -0x13D9632AE6EAACp-53};
    for (const Unary& f : ArcFunctions) ExpectCorrectlyRounded(f, arguments);
    ExpectCorrectlyRounded(AtanFunction,
                           {1, -1, 0x1p-1074, 0x1.fffffffffffffp+1023, -0x1.fffffffffffffp+1023, 0x1p54, 0x1p-27});
}

using PowArguments = std::vector<std::pair<double, double>>;

void ExpectPowCorrectlyRounded(const PowArguments& arguments) {
    for (auto [x, y] : arguments) {
        EXPECT_EQ(Bits(crmath::accurate::Pow(x, y)), Bits(Rounded(mpfr_pow, x, y)))
            << "pow(" << HexAndBits(x) << ", " << HexAndBits(y) << ")";
    }
}

TEST(AccurateRandom, Pow) {
    Arguments a(15);
    PowArguments arguments;
    for (int i = 0; i < Count; ++i) {
        // Results spread over the whole range of doubles and past its ends.
        double x = a.Magnitude(-1074, 1023);
        if (x == 1) x = 2;
        arguments.push_back({x, a.Uniform(-1100, 1050) / std::log2(x)});
        // Bases near 1 with huge exponents.
        arguments.push_back({1 + a.Signed(-53, -1), a.Signed(0, 62)});
        // Integral and half-integral exponents, with exact results among them.
        double n = std::floor(a.Uniform(-80, 80));
        arguments.push_back({std::floor(a.Uniform(1, 200)), n});
        double t = std::floor(a.Uniform(1, 1e4));
        arguments.push_back({t * t, n / 2});
    }
    ExpectPowCorrectlyRounded(arguments);
}

TEST(AccurateHardCases, PowExactAndHalfway) {
    ExpectPowCorrectlyRounded({
        {134217727, 2},      // (2^27 - 1)^2: 54 bits, halfway between doubles
        {262143, 3},         // (2^18 - 1)^3: halfway
        {68718952449, 1.5},  // (2^18 - 1)^2 to the 1.5: the same cube
        {10, 23},            // 5^23 has 54 bits: halfway
        {5, 23},
        {10, 22},  // exact
        {3, 40},   // exact, 64 bits: rounded
        {9, 0.5},
        {0x1.8p-215, 5},  // 243 2^-1075: halfway on the subnormal grid
        {0x1.8p-358, 3},  // 27 2^-1074: an exact subnormal
        {2, -1074},       // the smallest subnormal
        {2, -1075},       // halfway between 0 and it: to even, 0
        {0.5, 1075},
        {0x1p-50, 21.5},  // 2^-1075 again
        {0x1p-25, 43},
        {2, 1023},
        {2, 1024},  // overflows
        {0x1.fffffffffffffp+1023, 1},
        {0x1.fffffffffffffp+1023, 0.5},
        {16, 0.25},
        {1.0000000000000002, 0x1p62},  // (1 + 2^-52)^(2^62) = e^1024 overflows
        {0.9999999999999999, 0x1p60},
        {2.718281828459045, 709.782712893384},
        {0x1p-1074, -1},  // overflows
        {0x1p-1074, 0x1p-1074},
    });
}

}  // namespace
