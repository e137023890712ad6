// sin, cos, tan, asin, acos and atan against MPFR's correctly rounded values.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "crmath.h"
#include "mpfr_reference.h"

namespace {

using mathcheck::MathFunction;

struct Function {
    const char* name;
    double (*ours)(double);
    MathFunction reference;
};

const Function Sin{"sin", crmath::Sin, MathFunction::Sin};
const Function Cos{"cos", crmath::Cos, MathFunction::Cos};
const Function Tan{"tan", crmath::Tan, MathFunction::Tan};
const Function Asin{"asin", crmath::Asin, MathFunction::Asin};
const Function Acos{"acos", crmath::Acos, MathFunction::Acos};
const Function Atan{"atan", crmath::Atan, MathFunction::Atan};

std::string Describe(const Function& f, double x) {
    char text[64];
    std::snprintf(text, sizeof text, "%s(%a)", f.name, x);
    return text;
}

// Bit-for-bit, so that the sign of a zero and NaN count.
void ExpectSameDouble(double expected, double actual, const std::string& what) {
    if (std::isnan(expected)) {
        EXPECT_TRUE(std::isnan(actual)) << what << " = " << actual;
        return;
    }
    EXPECT_EQ(std::bit_cast<std::uint64_t>(expected), std::bit_cast<std::uint64_t>(actual))
        << what << ": expected " << expected << " (" << std::hexfloat << expected << "), got " << actual
        << std::defaultfloat;
}

void ExpectCorrectlyRounded(const Function& f, double x) {
    ExpectSameDouble(mathcheck::Reference(f.reference, {x, 0.0}), f.ours(x), Describe(f, x));
}

const double Inf = std::numeric_limits<double>::infinity();
const double NaN = std::numeric_limits<double>::quiet_NaN();
const double Max = std::numeric_limits<double>::max();
const double MinSubnormal = std::numeric_limits<double>::denorm_min();
constexpr double HalfPi = 0x1.921fb54442d18p+0;  // pi/2 rounded
constexpr double Pi = 0x1.921fb54442d18p+1;      // pi rounded

TEST(Trig, SpecialValuesFollowAnnexF) {
    struct Case {
        const Function& f;
        double x;
        double expected;
    };
    // clang-format off
    const Case cases[] = {
        {Sin, NaN, NaN}, {Sin, Inf, NaN}, {Sin, -Inf, NaN}, {Sin, 0.0, 0.0}, {Sin, -0.0, -0.0},
        {Cos, NaN, NaN}, {Cos, Inf, NaN}, {Cos, -Inf, NaN}, {Cos, 0.0, 1.0}, {Cos, -0.0, 1.0},
        {Tan, NaN, NaN}, {Tan, Inf, NaN}, {Tan, -Inf, NaN}, {Tan, 0.0, 0.0}, {Tan, -0.0, -0.0},
        {Asin, NaN, NaN}, {Asin, 0.0, 0.0}, {Asin, -0.0, -0.0}, {Asin, 1.0, HalfPi},
        {Asin, -1.0, -HalfPi}, {Asin, std::nextafter(1.0, 2.0), NaN}, {Asin, -Inf, NaN},
        {Acos, NaN, NaN}, {Acos, 1.0, 0.0}, {Acos, -1.0, Pi}, {Acos, 0.0, HalfPi},
        {Acos, -0.0, HalfPi}, {Acos, -1.5, NaN}, {Acos, Inf, NaN},
        {Atan, NaN, NaN}, {Atan, 0.0, 0.0}, {Atan, -0.0, -0.0}, {Atan, Inf, HalfPi},
        {Atan, -Inf, -HalfPi},
    };
    // clang-format on
    for (const Case& c : cases) ExpectSameDouble(c.expected, c.f.ours(c.x), Describe(c.f, c.x));
}

TEST(Trig, EngineExamplesPrintAsDocumented) {
    EXPECT_EQ(crmath::Sin(1.0), 0.8414709848078965);
    EXPECT_EQ(crmath::Atan(1.0), 0.7853981633974483);
    // pi/6 rounded lies below pi/6: its sine is just below one half.
    EXPECT_EQ(crmath::Sin(0.5235987755982988), std::nextafter(0.5, 0.0));
    // The engine's conversion to degrees, (r * 180) / pi, shown to 16 digits.
    auto degrees = [](double r) {
        char text[32];
        std::snprintf(text, sizeof text, "%.16g", r * 180.0 / Pi);
        return std::string(text);
    };
    EXPECT_EQ(degrees(crmath::Asin(1.0)), "90");
    EXPECT_EQ(degrees(crmath::Asin(0.5)), "30");
}

// Tiny arguments round to x or to its neighbour toward the cubic term.
TEST(Trig, TinyArgumentsRoundWithTheCubicTerm) {
    for (double x :
         {MinSubnormal, 0x1p-1022, 1e-300, 0x1p-30, 0x1.fffffffffffffp-27, 0x1p-26, 0x1.0000000000001p-26, 3e-8}) {
        for (const Function* f : {&Sin, &Tan, &Asin, &Atan, &Cos, &Acos}) {
            ExpectCorrectlyRounded(*f, x);
            ExpectCorrectlyRounded(*f, -x);
        }
    }
}

// Arguments where the reduction is hard: the boundary between its two
// methods, the doubles nearest multiples of pi/2 (the first digits of the
// remainder cancel), huge arguments and the largest double.
std::vector<double> ReductionCases() {
    // clang-format off
    std::vector<double> cases = {
        0x1p22, std::nextafter(0x1p22, 0.0), std::nextafter(0x1p22, Inf),
        0x1.921fb54442d18p-1, 0x1.921fb54442d19p-1,     // around pi/4
        6381956970095103.0 * 0x1p797,                   // remainder near 2^-61 |x|
        1e22, 1e300, 0x1p1023, Max,
        355.0, 104348.0, 1.0e6 * Pi, 0x1p52, 0x1p53 + 2, 0x1p64, 0x1p100,
    };
    // clang-format on
    for (int k = 1; k <= 64; ++k) {
        double nearest = k * HalfPi;  // rounded: a double near k pi/2
        for (double x : {std::nextafter(nearest, 0.0), nearest, std::nextafter(nearest, Inf)}) {
            cases.push_back(x);
        }
    }
    for (double scale : {1e5, 1e10, 1e15, 1e20}) cases.push_back(std::round(scale * Pi) * HalfPi);
    return cases;
}

TEST(Trig, ReductionEdgeCasesAreCorrectlyRounded) {
    for (double x : ReductionCases()) {
        for (const Function* f : {&Sin, &Cos, &Tan}) {
            ExpectCorrectlyRounded(*f, x);
            ExpectCorrectlyRounded(*f, -x);
        }
    }
}

TEST(Trig, InverseFunctionsNearTheirEndsAreCorrectlyRounded) {
    // clang-format off
    std::vector<double> cases = {0.5, 0x1.fffffffffffffp-2, 0x1.0000000000001p-1, 1.0 / 128,
                                 0x1.fffffffffffffp-1, 0x1.ffffffffffffep-1, 0.9999, 0x1p-60,
                                 0x1.0000000000001p-60, 0x1p-61};
    // clang-format on
    for (double x : cases) {
        for (const Function* f : {&Asin, &Acos}) {
            ExpectCorrectlyRounded(*f, x);
            ExpectCorrectlyRounded(*f, -x);
        }
    }
    for (double x : {1.0, 0x1.fffffffffffffp-1, 0x1.0000000000001p+0, 0x1p60, 0x1.0000000000001p60, 0x1p1000, Max,
                     127.0 / 128, 1.0 / 256}) {
        ExpectCorrectlyRounded(Atan, x);
        ExpectCorrectlyRounded(Atan, -x);
    }
}

// The kernels look up tables at steps of 1/256 (sin, cos, tan) and 1/128
// (asin below 1/2, atan up to 1), and atan above 1 at steps of a 64th of
// each binade
// up to 2^8: their points, the boundaries between them where the point
// changes, and the neighbours of both.
TEST(Trig, TablePointsAndBoundariesAreCorrectlyRounded) {
    auto withNeighbours = [](double x) {
        return std::vector<double>{std::nextafter(x, 0.0), x, std::nextafter(x, Inf)};
    };
    for (int i = 1; i <= 2 * 202; ++i) {
        for (double x : withNeighbours(i / 512.0)) {
            for (const Function* f : {&Sin, &Cos, &Tan}) ExpectCorrectlyRounded(*f, x);
            if (x <= 1.0) {
                for (const Function* f : {&Asin, &Acos, &Atan}) ExpectCorrectlyRounded(*f, x);
            }
        }
    }
    for (int step = 0; step <= 8 * 128; ++step) {
        double binade = std::ldexp(1.0, step / 128);
        for (double x : withNeighbours(binade * (1.0 + (step % 128) / 128.0))) {
            ExpectCorrectlyRounded(Atan, x);
        }
    }
}

// asin's table continues above 1/2 with steps halved in each region up to
// 3/4, 7/8 and 15/16 (the finest 1/1024), and the square root beyond: the
// points, the midpoints where the point changes, the regions' ends and the
// neighbours of all, for asin and acos of either sign.
TEST(Trig, AsinTableRegionsAreCorrectlyRounded) {
    constexpr int FinestHalfSteps = 2048;
    for (int j = FinestHalfSteps / 2; j <= FinestHalfSteps - FinestHalfSteps / 16 + 1; ++j) {
        double point = static_cast<double>(j) / FinestHalfSteps;
        for (double x : {std::nextafter(point, 0.0), point, std::nextafter(point, Inf)}) {
            for (const Function* f : {&Asin, &Acos}) {
                ExpectCorrectlyRounded(*f, x);
                ExpectCorrectlyRounded(*f, -x);
            }
        }
    }
}

// A quick sanity sample; the large reference check lives elsewhere.
// Exponents drawn uniformly over each function's interesting range, the
// significand at random, either sign.
void CheckRandomArguments(const Function& f, int minExponent, int maxExponent) {
    std::mt19937_64 random(20261224);
    std::uniform_int_distribution<int> exponent(minExponent, maxExponent);
    std::uniform_int_distribution<std::uint64_t> significand(0, (std::uint64_t{1} << 52) - 1);
    for (int i = 0; i < 3000; ++i) {
        auto bits = (static_cast<std::uint64_t>(exponent(random) + 1023) << 52) | significand(random) |
                    (random() & 1 ? std::uint64_t{1} << 63 : 0);
        double x = std::bit_cast<double>(bits);
        ExpectCorrectlyRounded(f, x);
        if (::testing::Test::HasFailure()) return;  // one report is enough
    }
}

TEST(Trig, RandomArgumentsAreCorrectlyRounded) {
    CheckRandomArguments(Sin, -30, 1023);
    CheckRandomArguments(Cos, -30, 1023);
    CheckRandomArguments(Tan, -30, 1023);
    CheckRandomArguments(Sin, -2, 6);  // the most used range, densely
    CheckRandomArguments(Cos, -2, 6);
    CheckRandomArguments(Tan, -2, 6);
    CheckRandomArguments(Asin, -30, -1);
    CheckRandomArguments(Acos, -30, -1);
    CheckRandomArguments(Atan, -30, 70);
}

}  // namespace
