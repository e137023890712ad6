// Exp, Log, Log10 and Pow: their special values, the examples they must
// give, the error bounds their cores claim, and the edges of the reduction
// and the tables, all against MPFR.
#include <gtest/gtest.h>
#include <mpfr.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "crmath.h"
#include "exp_log/exp_core.h"
#include "explog_accurate_stub.h"
#include "exp_log/log_core.h"
#include "exp_log/log10_quick.h"
#include "mpfr_reference.h"

namespace {

using mathcheck::MathFunction;
using mathcheck::Rounded;

constexpr double Inf = std::numeric_limits<double>::infinity();
constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
constexpr double Max = std::numeric_limits<double>::max();
constexpr double TrueMin = std::numeric_limits<double>::denorm_min();

// Same bits, or both NaN: +0 and -0 differ.
::testing::AssertionResult Same(double got, double expected) {
    if ((std::isnan(got) && std::isnan(expected)) ||
        std::bit_cast<std::uint64_t>(got) == std::bit_cast<std::uint64_t>(expected)) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << std::hexfloat << got << ", expected " << expected;
}

class ExpLog : public ::testing::Test {
protected:
    static void SetUpTestSuite() { mathcheck::UseDoubleRange(); }
};

struct UnaryCase {
    double x;
    double exp, log, log10;
};

TEST_F(ExpLog, SpecialValuesOfExpLogLog10) {
    const UnaryCase cases[] = {
        {NaN, NaN, NaN, NaN},
        {Inf, Inf, Inf, Inf},
        {-Inf, 0.0, NaN, NaN},
        {0.0, 1.0, -Inf, -Inf},
        {-0.0, 1.0, -Inf, -Inf},
        {1.0, 2.718281828459045, 0.0, 0.0},
        {-1.0, Rounded(mpfr_exp, -1.0), NaN, NaN},
        {-TrueMin, 1.0, NaN, NaN},
    };
    for (const UnaryCase& c : cases) {
        SCOPED_TRACE(c.x);
        EXPECT_TRUE(Same(crmath::Exp(c.x), c.exp));
        EXPECT_TRUE(Same(crmath::Log(c.x), c.log));
        EXPECT_TRUE(Same(crmath::Log10(c.x), c.log10));
    }
}

struct PowCase {
    double x, y, expected;
};

TEST_F(ExpLog, SpecialValuesOfPow) {
    // clang-format off
    const PowCase cases[] = {
        // x^+-0 = 1 for every x, NaN included; 1^y = 1 for every y.
        {NaN, 0.0, 1.0}, {NaN, -0.0, 1.0}, {-Inf, 0.0, 1.0}, {-3.0, -0.0, 1.0},
        {1.0, NaN, 1.0}, {1.0, Inf, 1.0}, {1.0, -Inf, 1.0}, {1.0, 7.5, 1.0},
        // Otherwise a NaN argument gives a NaN.
        {NaN, 1.0, NaN}, {2.0, NaN, NaN}, {-1.0, NaN, NaN},
        // -1 to an infinite power is 1; otherwise |x| against 1 decides.
        {-1.0, Inf, 1.0}, {-1.0, -Inf, 1.0},
        {0.5, Inf, 0.0}, {-0.5, Inf, 0.0}, {0.5, -Inf, Inf}, {-0.5, -Inf, Inf},
        {2.0, Inf, Inf}, {-2.0, Inf, Inf}, {2.0, -Inf, 0.0}, {-2.0, -Inf, 0.0},
        {0.0, Inf, 0.0}, {-0.0, -Inf, Inf}, {Inf, Inf, Inf}, {-Inf, -Inf, 0.0},
        // Zero bases: the sign survives odd integral exponents only.
        {0.0, -3.0, Inf}, {-0.0, -3.0, -Inf}, {-0.0, -4.0, Inf}, {-0.0, -0.5, Inf},
        {0.0, 3.0, 0.0}, {-0.0, 3.0, -0.0}, {-0.0, 4.0, 0.0}, {-0.0, 0.5, 0.0},
        {-0.0, 1.0, -0.0}, {-0.0, 0x1p60, 0.0},
        // Infinite bases.
        {Inf, 0.5, Inf}, {Inf, -0.5, 0.0}, {-Inf, 3.0, -Inf}, {-Inf, 4.0, Inf},
        {-Inf, 0.5, Inf}, {-Inf, -3.0, -0.0}, {-Inf, -4.0, 0.0}, {-Inf, -0.5, 0.0},
        // Negative finite bases: integral exponents only, odd ones negative.
        {-8.0, 1.0 / 3, NaN}, {-2.0, 0.5, NaN}, {-TrueMin, 1e-300, NaN}, {-Max, 2.5, NaN},
        {-2.0, 3.0, -8.0}, {-2.0, -3.0, -0.125}, {-3.0, 2.0, 9.0}, {-1.0, 0x1p53 + 2, 1.0},
        {-1.0, 9007199254740991.0, -1.0}, {-0.5, 1075.0, -0.0}, {-2.0, 1025.0, -Inf},
        {-1.5, 0x1p60, Inf}, {-0.75, 0x1p70, 0.0},
        // Squares: x x, NaN included.
        {NaN, 2.0, NaN}, {-Inf, 2.0, Inf}, {-0.0, 2.0, 0.0}, {NaN, 3.0, NaN},
    };
    // clang-format on
    for (const PowCase& c : cases) {
        SCOPED_TRACE(::testing::Message() << "pow(" << c.x << ", " << c.y << ")");
        EXPECT_TRUE(Same(crmath::Pow(c.x, c.y), c.expected));
    }
}

// The value as the calculator shows it: 16 significant digits.
std::string Shown(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.16g", value);
    return text;
}

TEST_F(ExpLog, TheExamples) {
    EXPECT_EQ(Shown(crmath::Exp(1.0)), "2.718281828459045");
    EXPECT_EQ(Shown(crmath::Log(2.718281828459045)), "1");
    EXPECT_EQ(Shown(crmath::Log10(1000.0)), "3");
    EXPECT_EQ(Shown(crmath::Exp(47.0)), "2.581312886190068e+20");
    EXPECT_EQ(Shown(crmath::Exp(709.782712893384)), "1.797693134862273e+308");
    EXPECT_TRUE(Same(crmath::Exp(709.79), Inf));
    // e^-745.1332191019411 is just above 2^-1075, the midpoint of 0 and the
    // least subnormal, and e^-745.1332191019412 just below it (by 1.4e-14
    // relative).
    EXPECT_TRUE(Same(crmath::Exp(-745.1332191019411), TrueMin));
    EXPECT_TRUE(Same(crmath::Exp(-745.1332191019412), 0.0));
    EXPECT_TRUE(Same(crmath::Exp(-745.14), 0.0));
    EXPECT_TRUE(Same(crmath::Pow(3.0, 40.0), 12157665459056928801.0));
    EXPECT_TRUE(Same(crmath::Pow(2.0, -1074.0), TrueMin));
    EXPECT_TRUE(Same(crmath::Pow(2.0, -1075.0), 0.0));  // the midpoint, to even
    EXPECT_TRUE(Same(crmath::Pow(0.5, 1074.0), TrueMin));
    EXPECT_TRUE(Same(crmath::Pow(2.0, 1023.0), 0x1p1023));
    EXPECT_TRUE(Same(crmath::Pow(2.0, 1024.0), Inf));
}

TEST_F(ExpLog, Log10OfPowersOfTenIsExact) {
    double power = 1.0;
    for (int k = 0; k <= 22; ++k, power *= 10.0) {  // 10^k is a double up to 10^22
        EXPECT_TRUE(Same(crmath::Log10(power), k)) << k;
    }
}

// x = j/128 ln 2 and the midpoints between them, where the reduced argument
// is zero or at its largest, in the first binades and the last ones.
std::vector<double> ReductionEdges() {
    std::vector<double> edges;
    const double step = 0x1.62e42fefa39efp-8;  // ln(2)/128, rounded
    for (double n : {1.0, 2.0, 63.0, 64.0, 127.0, 128.0, 129.0, 1000.0, 131071.0, 131072.0, -137000.0}) {
        for (double offset : {0.0, 0.5, -0.5}) {
            double x = (n + offset) * step;
            for (double sign : {1.0, -1.0}) {
                if (sign * x > 709.8 || sign * x < -745.2) continue;
                edges.push_back(std::nextafter(sign * x, -Inf));
                edges.push_back(sign * x);
                edges.push_back(std::nextafter(sign * x, Inf));
            }
        }
    }
    return edges;
}

TEST_F(ExpLog, ExpCoreStaysWithinItsBound) {
    std::vector<double> xs = ReductionEdges();
    std::mt19937_64 random(1);
    std::uniform_real_distribution<double> range(-746.0, 710.0), small(-1.0, 1.0);
    for (int i = 0; i < 4000; ++i) xs.push_back(i % 4 == 0 ? small(random) : range(random));
    // Exp reduces a double, Pow a double-double (whose reduction rounds its
    // small terms): both reductions, each step, with the core's bound for each.
    struct Reduced {
        crmath::explog::ExpReduction reduction;
        double coreBound;
    };
    for (double x : xs) {
        for (auto [reduction, coreBound] :
             {Reduced{crmath::explog::ReduceExp(x), std::exp2(-76.6)},
              Reduced{crmath::explog::ReduceExp(crmath::DoubleDouble{x, 0.0}), std::exp2(-75.8)}}) {
            crmath::explog::ScaledDoubleDouble quick = crmath::explog::ExpQuick(reduction);
            crmath::explog::ScaledDoubleDouble m = crmath::explog::ExpCore(reduction);
            ASSERT_GE(m.hi, 0.99) << x;
            ASSERT_LT(m.hi, 2.0) << x;
            // The bounds the code derives, 2^-60.95 and the core's absolute,
            // as relative bounds at M >= 0.99.
            ASSERT_LT(mathcheck::RelativeError(MathFunction::Exp, {x, 0.0}, {quick.hi, quick.lo}, quick.k),
                      std::exp2(-60.95) / 0.99)
                << x;
            ASSERT_LT(mathcheck::RelativeError(MathFunction::Exp, {x, 0.0}, {m.hi, m.lo}, m.k), coreBound / 0.99) << x;
        }
    }
}

// Near 1 on both sides, at the table's index boundaries (1 + (i + 1/2)/256)
// and on both sides of the halved points (sqrt 2), subnormal and extreme.
std::vector<double> LogEdges() {
    std::vector<double> edges = {TrueMin, 3 * TrueMin, 0x1p-1022, 0x1.fffffffffffffp-1023, Max, 0x1p-1000, 2.0};
    for (int k = 1; k <= 40; k += 3) {
        edges.push_back(1.0 + k * 0x1p-52);
        edges.push_back(1.0 - k * 0x1p-53);
        edges.push_back(1.0 + k * 0x1p-20);
        edges.push_back(1.0 - k * 0x1p-20);
    }
    for (int i : {0, 1, 105, 106, 107, 200, 254, 255}) {
        double boundary = 1.0 + (i + 0.5) / 256;
        for (double scale : {1.0, 0.5, 0x1p300}) {
            edges.push_back(scale * std::nextafter(boundary, 0.0));
            edges.push_back(scale * boundary);
        }
    }
    edges.push_back(1.4142135623730951);  // sqrt(2)
    edges.push_back(0.7071067811865476);
    return edges;
}

// The positive doubles with random bits: every binade alike.
double RandomPositive(std::mt19937_64& random) {
    constexpr std::uint64_t FiniteBelow = 0x7ff0000000000000;  // the bits of +inf
    std::uint64_t bits = random() % FiniteBelow;
    return bits == 0 ? TrueMin : std::bit_cast<double>(bits);
}

// The reduction's t = m inverse - 1 is exact, although its FastTwoSum may
// add the larger term to the smaller: checked at 256 bits, where every
// step of it is exact, at the edges and for random arguments of every binade.
TEST_F(ExpLog, LogReductionIsExact) {
    std::vector<double> xs = LogEdges();
    std::mt19937_64 random(4);
    for (int i = 0; i < 20000; ++i) xs.push_back(RandomPositive(random));
    mpfr_t exact, sum;
    mpfr_inits2(256, exact, sum, static_cast<mpfr_ptr>(nullptr));
    for (double x : xs) {
        crmath::explog::LogReduction r = crmath::explog::ReduceLog(x);
        int exponent;
        double m = 2.0 * std::frexp(x, &exponent);  // the mantissa in [1, 2)
        mpfr_set_d(exact, m, MPFR_RNDN);
        mpfr_mul_d(exact, exact, r.entry->inverse, MPFR_RNDN);
        mpfr_sub_ui(exact, exact, 1, MPFR_RNDN);
        mpfr_set_d(sum, r.t.hi, MPFR_RNDN);
        mpfr_add_d(sum, sum, r.t.lo, MPFR_RNDN);
        ASSERT_TRUE(mpfr_equal_p(exact, sum)) << std::hexfloat << x;
    }
    mpfr_clears(exact, sum, static_cast<mpfr_ptr>(nullptr));
}

TEST_F(ExpLog, LogCoresStayWithinTheirBounds) {
    std::vector<double> xs = LogEdges();
    std::mt19937_64 random(2);
    std::uniform_real_distribution<double> nearOne(0.99, 1.01);
    for (int i = 0; i < 4000; ++i) xs.push_back(i % 2 == 0 ? RandomPositive(random) : nearOne(random));
    for (int scale = 20; scale <= 53; ++scale) {
        for (int i = 0; i < 30; ++i) xs.push_back(1.0 + std::ldexp(nearOne(random) - 1.0, 6 - scale));
    }
    for (double x : xs) {
        if (x == 1.0) continue;
        crmath::explog::LogReduction r = crmath::explog::ReduceLog(x);
        ASSERT_LE(std::fabs(r.t.hi), 0x1p-9 + 0x1p-26) << x;
        crmath::DoubleDouble quick = crmath::explog::CombineLog(r, crmath::explog::Log1pQuick(r.t));
        crmath::DoubleDouble precise = crmath::explog::CombineLog(r, crmath::explog::Log1pPrecise(r.t));
        crmath::DoubleDouble veryPrecise = crmath::explog::CombineLog(r, crmath::explog::Log1pVeryPrecise(r.t));
        // The bounds log.cpp and pow.cpp rely on, the precise one tighter near 1.
        double nearOneT = r.exponent == 0 && r.entry->logHi == 0.0 ? std::fabs(r.t.hi) : 1.0;
        double preciseBound = nearOneT < 0x1p-30 ? 0x1p-98 : nearOneT < 0x1p-20 ? 0x1p-88 : 0x1p-70;
        double quickError = mathcheck::RelativeError(MathFunction::Log, {x, 0.0}, quick);
        ASSERT_LT(quickError, std::exp2(-60.88)) << x;
        // Pow's first step takes it as an absolute bound in t.
        double size = std::fabs(quick.hi);
        ASSERT_LT(quickError * size,
                  crmath::explog::Log1pQuickError * std::fabs(r.t.hi) + crmath::explog::LogCombinationError * size)
            << x;
        ASSERT_LT(mathcheck::RelativeError(MathFunction::Log, {x, 0.0}, precise), preciseBound) << x;
        // Log10's quick step, from the same reduction.
        crmath::DoubleDouble quick10 = crmath::explog::Log10Quick(r);
        ASSERT_LE(std::fabs(quick10.lo), crmath::explog::UnnormalisedLogLow * std::fabs(quick10.hi)) << x;
        ASSERT_LT(mathcheck::RelativeError(MathFunction::Log10, {x, 0.0}, quick10),
                  crmath::explog::MaxTOverLog * crmath::explog::Log10Log1pQuickError +
                      crmath::explog::Log10CombinationError)
            << x;
        ASSERT_LT(mathcheck::RelativeError(MathFunction::Log, {x, 0.0}, veryPrecise), std::exp2(-76.9)) << x;
    }
}

// exp near its overflow and underflow thresholds, one ulp at a time, and
// across the subnormal results.
std::vector<double> ExpEdges() {
    std::vector<double> edges = ReductionEdges();
    for (double threshold : {709.782712893384, -745.1332191019411, -745.1332191019412, -708.3964185322641,
                             -744.4400719213812 /* 2^-1074 * 2 */, 0x1p-54, -0x1p-54, 0x1p-53}) {
        double x = threshold;
        for (int i = 0; i < 20; ++i) x = std::nextafter(x, -Inf);
        for (int i = 0; i < 40; ++i, x = std::nextafter(x, Inf)) edges.push_back(x);
    }
    std::mt19937_64 random(3);
    std::uniform_real_distribution<double> subnormal(-745.2, -708.0);
    for (int i = 0; i < 1000; ++i) edges.push_back(subnormal(random));
    return edges;
}

TEST_F(ExpLog, ExpMatchesMpfr) {
    std::vector<double> xs = ExpEdges();
    std::mt19937_64 random(4);
    std::uniform_real_distribution<double> range(-746.0, 710.0), small(-2.0, 2.0);
    for (int i = 0; i < 3000; ++i) xs.push_back(i % 3 == 0 ? small(random) : range(random));
    for (int i = 0; i < 500; ++i) xs.push_back(std::ldexp(small(random), -static_cast<int>(random() % 1074)));
    for (double x : xs) ASSERT_TRUE(Same(crmath::Exp(x), Rounded(mpfr_exp, x))) << std::hexfloat << x;
}

TEST_F(ExpLog, LogAndLog10MatchMpfr) {
    std::vector<double> xs = LogEdges();
    std::mt19937_64 random(5);
    std::uniform_real_distribution<double> nearOne(0.9, 1.1), decade(1.0, 10.0);
    for (int i = 0; i < 3000; ++i) {
        xs.push_back(RandomPositive(random));
        xs.push_back(i % 2 == 0 ? nearOne(random) : decade(random));
    }
    for (double x : xs) {
        ASSERT_TRUE(Same(crmath::Log(x), Rounded(mpfr_log, x))) << std::hexfloat << x;
        ASSERT_TRUE(Same(crmath::Log10(x), Rounded(mpfr_log10, x))) << std::hexfloat << x;
    }
}

// Pairs over the ranges that matter: y log x up to the thresholds and past
// them, into subnormal results, bases near 1 with large exponents, negative
// bases with integral exponents, integral results beyond 2^53.
std::vector<PowCase> PowArguments() {
    std::vector<PowCase> pairs;
    std::mt19937_64 random(6);
    std::uniform_real_distribution<double> unit(0.0, 1.0), exponent(-760.0, 720.0);
    for (int i = 0; i < 1500; ++i) {
        double x = RandomPositive(random);
        double target = exponent(random);  // y log x, spread to past the thresholds
        double y = target / std::log(x);
        pairs.push_back({x, y, 0.0});
        pairs.push_back({1.0 + (unit(random) - 0.5) * 0x1p-20, std::ldexp(unit(random), 30), 0.0});
        pairs.push_back({unit(random) * 20.0, std::floor(unit(random) * 60.0), 0.0});
        pairs.push_back({-unit(random) * 10.0, std::floor(unit(random) * 600.0) - 300.0, 0.0});
        pairs.push_back({unit(random) * 4.0, (unit(random) - 0.5) * 8.0, 0.0});
    }
    for (double base = 3.0; base < 40.0; base += 2.0) {
        for (double y = 20.0; y < 60.0; y += 1.0) pairs.push_back({base, y, 0.0});
    }
    // Powers of two, whose integral powers are exact: and their others.
    for (double base : {2.0, 4.0, 0.25, 0x1p-1074, 0x1p-1022, 0x1p1023, -2.0, -0.5}) {
        for (double y : {1.5, -0.5, 1.0 / 3, 7.0, -7.0, 100.25, -1075.0, -1074.0, 1e-300, 1023.0}) {
            pairs.push_back({base, y, 0.0});
        }
    }
    return pairs;
}

TEST_F(ExpLog, PowMatchesMpfr) {
    for (const PowCase& c : PowArguments()) {
        ASSERT_TRUE(Same(crmath::Pow(c.x, c.y), Rounded(mpfr_pow, c.x, c.y)))
            << std::hexfloat << "pow(" << c.x << ", " << c.y << ")";
    }
}

// Whole exponents at the edges of the ways that need no logarithm: whole
// bases whose powers end just below 2^53 and just past it (odd ones then
// inexact, even ones maybe still exact, their scale near the overflow),
// 2^53 itself, negative bases with odd and even exponents, signed zeros,
// bases whose squares reach 2^53, fractions with exact powers, subnormal
// and zero results, overflow, and exponents just off a whole number or
// past 64.
TEST_F(ExpLog, WholeExponentsMatchMpfr) {
    // clang-format off
    const double cases[][2] = {
        {208063, 3}, {208064, 3}, {-208063, 3}, {-208065, 3}, {9741, 4}, {9742, 4}, {-9743, 4},
        {1552, 5}, {1553, 5}, {190, 7}, {191, 7}, {-191, 7}, {16, 13}, {17, 13}, {-17, 13},
        {3, 33}, {3, 34}, {-3, 33}, {-3, 34}, {3, 40}, {5, 22}, {5, 23}, {6, 20}, {6, 21}, {7, 19},
        {10, 15}, {10, 16}, {10, 22}, {10, 23}, {-10, 23}, {2, 52}, {2, 53}, {-2, 53}, {4, 27},
        {-6, 21}, {12, 20}, {-12, 21}, {0x1p26, 37}, {0x1p26, 38}, {-0x1p26, 39}, {0x1p20, 52},
        {1, 64}, {-1, 63}, {-1, 64}, {0.0, 3}, {-0.0, 3}, {-0.0, 4}, {-0.0, 64}, {3, 64}, {3, 65},
        {94906265, 3}, {94906266, 3}, {-94906267, 4}, {134217727, 3}, {0x1p27, 3}, {2147483647, 3},
        {1e10, 31}, {-1e10, 31}, {134217727, 64}, {0x1.fffffffffffffp1023, 3}, {0x1p-1074, 3},
        {1.5, 3}, {-1.5, 5}, {0.5, 3}, {2.5, 2}, {0.1, 3}, {0x1.8p-358, 3}, {0x1.8p-340, 3},
        {-0x1.8p-358, 3}, {0x1p-600, 2}, {0x1p600, 2}, {-0x1.000001p600, 2}, {3, 4 + 0x1p-50},
        {3, 4 - 0x1p-51}, {-3, 3.5}, {3, 2}, {-3, 2}, {0x1p-1074, 2}, {-INFINITY, 2}, {-INFINITY, 3},
    };
    // clang-format on
    for (const auto& c : cases) {
        EXPECT_TRUE(Same(crmath::Pow(c[0], c[1]), Rounded(mpfr_pow, c[0], c[1])))
            << std::hexfloat << "pow(" << c[0] << ", " << c[1] << ")";
    }
}

}  // namespace

namespace {

// The share of random arguments each fast path hands to the accurate path:
// rare, or the fast paths' bounds are looser than their errors need.
TEST_F(ExpLog, RoundingTestsRarelyReject) {
    constexpr int Count = 200000;
    constexpr double MostRejected = 1e-3;
    std::mt19937_64 random(7);
    std::uniform_real_distribution<double> range(-745.0, 709.0), unit(0.0, 1.0), exponent(-700.0, 700.0);
    explogtest::AccurateCalls before = explogtest::Calls();
    double sink = 0.0;  // keeps the calls from being dropped
    for (int i = 0; i < Count; ++i) {
        double x = RandomPositive(random);
        sink += crmath::Exp(range(random)) + crmath::Log(x) + crmath::Log10(x);
        double base = unit(random) * 100.0;
        sink += crmath::Pow(base, exponent(random) / std::log(base));
    }
    const explogtest::AccurateCalls& after = explogtest::Calls();
    double rates[] = {static_cast<double>(after.exp - before.exp) / Count,
                      static_cast<double>(after.log - before.log) / Count,
                      static_cast<double>(after.log10 - before.log10) / Count,
                      static_cast<double>(after.pow - before.pow) / Count};
    std::printf("rejected by the rounding test: exp %.2g, log %.2g, log10 %.2g, pow %.2g (sum %g)\n", rates[0],
                rates[1], rates[2], rates[3], sink);
    for (double rate : rates) EXPECT_LT(rate, MostRejected);
}

}  // namespace
