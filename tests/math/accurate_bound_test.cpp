// The error bound that Ziv's loop relies on, at every precision it uses:
// each evaluation against MPFR at 64 bits more.
#include <gtest/gtest.h>
#include <mpfr.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <string_view>
#include <vector>

#include "accurate/ziv.h"
#include "accurate/big_float.h"
#include "mpfr_reference.h"

namespace {

using crmath::accurate::BigFloat;
using mathcheck::HexAndBits;
using mathcheck::MathFunction;

BigFloat FromMpfr(mpfr_srcptr v, int limbs) {
    mpz_t z;
    mpz_init(z);
    mpfr_exp_t scale = mpfr_get_z_2exp(z, v);
    std::uint32_t words[crmath::accurate::MaxLimbs + 4] = {};
    std::size_t count = 0;
    mpz_export(words, &count, -1, sizeof words[0], 0, 0, z);
    bool negative = mpz_sgn(z) < 0;
    mpz_clear(z);
    return BigFloat::FromWide(words, static_cast<int>(count), static_cast<int>(scale), negative, limbs);
}

// Evaluates at each precision of the schedule and checks the relative
// error against the budget.
class BoundCheck {
public:
    BoundCheck() {
        mpfr_set_emin(mpfr_get_emin_min());
        mpfr_set_emax(mpfr_get_emax_max());
        mpfr_init2(m_reference, 64);
    }
    ~BoundCheck() { mpfr_clear(m_reference); }
    BoundCheck(const BoundCheck&) = delete;
    BoundCheck& operator=(const BoundCheck&) = delete;

    template <typename Evaluate>
    void Check(MathFunction f, double x, double y, Evaluate evaluate) {
        std::string_view name = mathcheck::Name(f);
        for (int limbs : crmath::accurate::PrecisionSchedule) {
            int w = 32 * limbs;
            mpfr_set_prec(m_reference, w + 64);
            mathcheck::MpfrValue(f, {x, y}, m_reference);
            BigFloat value;
            ASSERT_TRUE(evaluate(limbs, value)) << name << "(" << HexAndBits(x) << ") at " << w;
            BigFloat exact = FromMpfr(m_reference, limbs);
            BigFloat error = value - exact;
            if (error.IsZero()) continue;
            // |error| < 2^E(error) and |exact| >= 2^(E(exact) - 1).
            int bits = error.Exponent() - exact.Exponent() + 1 + w;
            EXPECT_LE(bits, crmath::accurate::ErrorBudgetBits)
                << name << "(" << HexAndBits(x) << ", " << HexAndBits(y) << ") at " << w << " bits";
        }
    }

private:
    mpfr_t m_reference;
};

using Evaluation = bool (*)(double, int, BigFloat&);

struct UnaryCase {
    MathFunction function;
    Evaluation evaluate;
    double low;
    double high;
};

// Arguments uniform over [low, high] and, within it, uniform in binade.
std::vector<double> Sample(std::mt19937_64& rng, double low, double high) {
    std::vector<double> out;
    std::uniform_real_distribution<double> uniform(low, high);
    std::uniform_int_distribution<int> exponent(-1074, 1023);
    while (out.size() < 40) {
        out.push_back(uniform(rng));
        double binade = std::ldexp(1.0 + double(rng() >> 12) * 0x1p-52, exponent(rng));
        if ((rng() & 1) != 0) binade = -binade;
        if (binade >= low && binade <= high) out.push_back(binade);
    }
    return out;
}

TEST(AccurateErrorBound, HoldsAtEveryPrecision) {
    namespace a = crmath::accurate;
    const UnaryCase cases[] = {
        {MathFunction::Sin, a::SinOf, -1e300, 1e300}, {MathFunction::Cos, a::CosOf, -1e300, 1e300},
        {MathFunction::Tan, a::TanOf, -1e300, 1e300}, {MathFunction::Asin, a::AsinOf, -1, 1},
        {MathFunction::Acos, a::AcosOf, -1, 1},       {MathFunction::Atan, a::AtanOf, -1e300, 1e300},
        {MathFunction::Exp, a::ExpOf, -745, 709},     {MathFunction::Log, a::LogOf, 0, 1e300},
        {MathFunction::Log10, a::Log10Of, 0, 1e300},
    };
    BoundCheck check;
    std::mt19937_64 rng(20);
    for (const UnaryCase& c : cases) {
        std::vector<double> arguments = Sample(rng, c.low, c.high);
        arguments.push_back(0x1.6ac5b262ca1ffp+849);  // next to a multiple of pi/2
        arguments.push_back(0x1.fffffffffffffp-1);
        for (double x : arguments) {
            if (x == 0 || x < c.low || x > c.high) continue;
            check.Check(c.function, x, 0, [&](int limbs, BigFloat& v) { return c.evaluate(x, limbs, v); });
        }
    }
}

TEST(AccurateErrorBound, HoldsForPow) {
    BoundCheck check;
    std::mt19937_64 rng(21);
    std::uniform_real_distribution<double> result(-1070, 1020);
    std::uniform_int_distribution<int> exponent(-1074, 1023);
    for (int i = 0; i < 60; ++i) {
        double x = std::ldexp(1.0 + double(rng() >> 12) * 0x1p-52, exponent(rng));
        double y = result(rng) / std::log2(x);
        check.Check(MathFunction::Pow, x, y,
                    [&](int limbs, BigFloat& v) { return crmath::accurate::PowOf(x, y, limbs, v); });
    }
}

// 1 + 2^-53 + 2^-300 lies just above the midpoint between 1 and its
// successor: the loop must climb until the precision shows the 2^-300.
TEST(ZivLoop, RaisesThePrecisionUntilTheRoundingIsDecided) {
    std::vector<int> precisions;
    double result = crmath::accurate::RoundCorrectly([&](int limbs, BigFloat& value) {
        precisions.push_back(32 * limbs);
        value = BigFloat::FromDouble(1, limbs) + BigFloat::FromDouble(0x1p-53, limbs) +
                BigFloat::FromDouble(0x1p-300, limbs);
        return true;
    });
    EXPECT_EQ(result, 0x1.0000000000001p0);
    EXPECT_EQ(precisions, (std::vector<int>{192, 320, 576}));
}

// An exact midpoint never decides; the loop still ends, rounding the last
// approximation to even, and skips precisions whose evaluation fails.
TEST(ZivLoop, EndsOnAnExactMidpoint) {
    int calls = 0;
    double result = crmath::accurate::RoundCorrectly([&](int limbs, BigFloat& value) {
        ++calls;
        value = BigFloat::FromDouble(1, limbs) + BigFloat::FromDouble(0x1p-53, limbs);
        return limbs > 6;
    });
    EXPECT_EQ(result, 1.0);
    EXPECT_EQ(calls, 5);
}

}  // namespace
