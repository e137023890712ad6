// The error bound that Ziv's loop relies on, at every precision it uses:
// each evaluation against MPFR at 64 bits more.
#include <gtest/gtest.h>
#include <mpfr.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include "accurate/ziv.h"
#include "accurate_reference.h"
#include "accurate/big_float.h"

namespace {

using accurate_test::Hex;
using crmath::accurate::BigFloat;

BigFloat FromMpfr(mpfr_srcptr v, int limbs) {
    mpz_t z;
    mpz_init(z);
    mpfr_exp_t scale = mpfr_get_z_2exp(z, v);
    std::uint32_t words[crmath::accurate::MaxLimbs + 4] = {};
    std::size_t count = 0;
    mpz_export(words, &count, -1, sizeof words[0], 0, 0, z);
    bool negative = mpz_sgn(z) < 0;
    mpz_clear(z);
    return BigFloat::FromWide(words, static_cast<int>(count), static_cast<int>(scale), negative,
                              limbs);
}

// Evaluates at each precision of the schedule and checks the relative
// error against the budget.
class BoundCheck {
public:
    BoundCheck() {
        mpfr_set_emin(mpfr_get_emin_min());
        mpfr_set_emax(mpfr_get_emax_max());
        mpfr_inits2(64, x_, y_, reference_, static_cast<mpfr_ptr>(nullptr));
    }
    ~BoundCheck() { mpfr_clears(x_, y_, reference_, static_cast<mpfr_ptr>(nullptr)); }
    BoundCheck(const BoundCheck&) = delete;
    BoundCheck& operator=(const BoundCheck&) = delete;

    template <typename Evaluate, typename Reference>
    void Check(const char* name, double x, double y, Evaluate evaluate, Reference reference) {
        for (int limbs : crmath::accurate::PrecisionSchedule) {
            int w = 32 * limbs;
            mpfr_set_prec(reference_, w + 64);
            mpfr_set_d(x_, x, MPFR_RNDN);
            mpfr_set_d(y_, y, MPFR_RNDN);
            reference(reference_, x_, y_);
            BigFloat value;
            ASSERT_TRUE(evaluate(limbs, value)) << name << "(" << Hex(x) << ") at " << w;
            BigFloat exact = FromMpfr(reference_, limbs);
            BigFloat error = value - exact;
            if (error.IsZero()) continue;
            // |error| < 2^E(error) and |exact| >= 2^(E(exact) - 1).
            int bits = error.Exponent() - exact.Exponent() + 1 + w;
            EXPECT_LE(bits, crmath::accurate::ErrorBudgetBits)
                << name << "(" << Hex(x) << ", " << Hex(y) << ") at " << w << " bits";
        }
    }

private:
    mpfr_t x_, y_, reference_;
};

using Evaluation = bool (*)(double, int, BigFloat&);
using MpfrUnary = int (*)(mpfr_ptr, mpfr_srcptr, mpfr_rnd_t);

struct UnaryCase {
    const char* name;
    Evaluation evaluate;
    MpfrUnary reference;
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
        {"sin", a::SinOf, mpfr_sin, -1e300, 1e300},
        {"cos", a::CosOf, mpfr_cos, -1e300, 1e300},
        {"tan", a::TanOf, mpfr_tan, -1e300, 1e300},
        {"asin", a::AsinOf, mpfr_asin, -1, 1},
        {"acos", a::AcosOf, mpfr_acos, -1, 1},
        {"atan", a::AtanOf, mpfr_atan, -1e300, 1e300},
        {"exp", a::ExpOf, mpfr_exp, -745, 709},
        {"log", a::LogOf, mpfr_log, 0, 1e300},
        {"log10", a::Log10Of, mpfr_log10, 0, 1e300},
    };
    BoundCheck check;
    std::mt19937_64 rng(20);
    for (const UnaryCase& c : cases) {
        std::vector<double> arguments = Sample(rng, c.low, c.high);
        arguments.push_back(0x1.6ac5b262ca1ffp+849);  // next to a multiple of pi/2
        arguments.push_back(0x1.fffffffffffffp-1);
        for (double x : arguments) {
            if (x == 0 || x < c.low || x > c.high) continue;
            check.Check(
                c.name, x, 0, [&](int limbs, BigFloat& v) { return c.evaluate(x, limbs, v); },
                [&](mpfr_ptr out, mpfr_srcptr in, mpfr_srcptr) { c.reference(out, in, MPFR_RNDN); });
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
        check.Check(
            "pow", x, y,
            [&](int limbs, BigFloat& v) { return crmath::accurate::PowOf(x, y, limbs, v); },
            [](mpfr_ptr out, mpfr_srcptr in, mpfr_srcptr e) { mpfr_pow(out, in, e, MPFR_RNDN); });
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
