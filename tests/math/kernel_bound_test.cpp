// Steps of the fast paths against the error bounds their rounding tests
// take, with MPFR, on the build in use (CTest runs the program on both).
#include <gtest/gtest.h>
#include <mpfr.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <random>
#include <vector>

#include "mpfr_reference.h"
#include "paths.h"
#include "inverse_trig/asin_kernel.h"
#include "reduction/reduce_pi_over_two.h"
#include "path_kernels.h"

namespace {

using mathcheck::MathFunction;

const mathcheck::PathKernels& Active() {
#if CRMATH_WITH_FMA_PATH
    if (crmath::ActivePath() == crmath::Path::Fma) return mathcheck::fma_path::Kernels;
#endif
    return mathcheck::portable_path::Kernels;
}

const char* ActiveName() { return crmath::ActivePath() == crmath::Path::Fma ? "FMA" : "portable"; }

// An mpfr_t that clears itself.
struct Number {
    Number() { mpfr_init2(value, 512); }
    ~Number() { mpfr_clear(value); }
    Number(const Number&) = delete;
    Number& operator=(const Number&) = delete;
    mpfr_t value;
};

// ReductionError relative to the reduced value, where Cody-Waite's absolute
// error weighs most: the doubles nearest k pi/2 for 2^17 <= x < 2^22, whose
// reduced values are at most half an ulp of x.
TEST(KernelBound, ReductionHoldsNextToMultiplesOfHalfPi) {
    auto reduce = Active().reduceHalfPi;
    Number halfPi, multiple, exact, error;
    mpfr_const_pi(halfPi.value, MPFR_RNDN);
    mpfr_div_2ui(halfPi.value, halfPi.value, 1, MPFR_RNDN);
    // k in [2^17 2/pi, 2^22 2/pi).
    const auto kLow = static_cast<std::int64_t>(std::ceil(0x1p17 / 0x1.921fb54442d18p+0));
    const auto kHigh = static_cast<std::int64_t>(0x1p22 / 0x1.921fb54442d18p+0);
    std::mt19937_64 rng(28);
    std::uniform_int_distribution<std::int64_t> draw(kLow, kHigh - 1);
    double worst = 0;
    for (int i = 0; i < 4000; ++i) {
        std::int64_t k = draw(rng);
        mpfr_mul_si(multiple.value, halfPi.value, static_cast<long>(k), MPFR_RNDN);
        double nearest = mpfr_get_d(multiple.value, MPFR_RNDN);
        for (double sign : {1.0, -1.0}) {
            double x = sign * nearest;
            // x mod pi/2 = x - (sign k) pi/2, exact at this precision but
            // for 2^-490 of it.
            mpfr_set_d(exact.value, x, MPFR_RNDN);
            mpfr_mul_d(error.value, multiple.value, sign, MPFR_RNDN);
            mpfr_sub(exact.value, exact.value, error.value, MPFR_RNDN);
            mathcheck::Reduced r{};
            ASSERT_TRUE(reduce(x, r)) << mathcheck::HexAndBits(x);
            std::int64_t signedK = sign > 0 ? k : -k;
            EXPECT_EQ(r.quadrant, static_cast<unsigned>(static_cast<std::uint64_t>(signedK) & 3u))
                << mathcheck::HexAndBits(x);
            mpfr_set_d(error.value, r.hi, MPFR_RNDN);
            mpfr_add_d(error.value, error.value, r.lo, MPFR_RNDN);
            mpfr_sub(error.value, error.value, exact.value, MPFR_RNDN);
            mpfr_div(error.value, error.value, exact.value, MPFR_RNDN);
            mpfr_abs(error.value, error.value, MPFR_RNDN);
            double relative = mpfr_get_d(error.value, MPFR_RNDU);
            EXPECT_LE(relative, crmath::ReductionError)
                << mathcheck::HexAndBits(x) << ": reduced value " << std::hexfloat << r.hi << " + " << r.lo;
            worst = std::max(worst, relative / crmath::ReductionError);
        }
    }
    std::printf("%s build: largest reduction error %.3g of the bound\n", ActiveName(), worst);
}

// |value - f(x)| <= error for each x, both signs where the step takes them.
template <typename Kernel>
void ExpectWithinBound(const char* name, MathFunction f, Kernel kernel, const std::vector<double>& xs) {
    double worst = 0;
    for (double x : xs) {
        mathcheck::Bounded v = kernel(x);
        double error = mathcheck::RelativeError(f, {x, 0.0}, {v.hi, v.lo}) * std::fabs(v.hi);
        EXPECT_LT(error, v.error) << name << "(" << mathcheck::HexAndBits(x) << ")";
        worst = std::max(worst, error / v.error);
    }
    std::printf("%s build: largest %s error %.3g of the bound\n", ActiveName(), name, worst);
}

// acos up to 15/16 from asin's table: the regions, their ends, tiny
// arguments, both signs.
TEST(KernelBound, AcosUpToTheTableLimit) {
    std::vector<double> xs;
    for (double end : {0.5, 0.75, 0.875, crmath::AsinTableLimit}) {
        double x = end;
        for (int i = 0; i < 4; ++i, x = std::nextafter(x, 0.0)) xs.insert(xs.end(), {x, -x});
    }
    std::mt19937_64 rng(27);
    std::uniform_real_distribution<double> table(0.0, crmath::AsinTableLimit);
    for (int i = 0; i < 4000; ++i) {
        double x = i % 4 == 0 ? std::ldexp(table(rng), -static_cast<int>(rng() % 60)) : table(rng);
        xs.insert(xs.end(), {x, -x});
    }
    ExpectWithinBound("acos", MathFunction::Acos, Active().acosUpToTableLimit, xs);
}

// atan above 1: each binade of the table to 2^8, its steps' ends, and the
// reciprocal's range above it.
TEST(KernelBound, AtanAboveOne) {
    std::vector<double> xs = {std::nextafter(1.0, 2.0), std::nextafter(0x1p8, 0.0), 0x1p8, 0x1p60};
    std::mt19937_64 rng(271);
    std::uniform_real_distribution<double> exponent(0.0, 8.0), beyond(8.0, 60.0);
    for (int i = 0; i < 4000; ++i) xs.push_back(std::exp2(i % 8 == 0 ? beyond(rng) : exponent(rng)));
    for (int e = 0; e < 8; ++e) {
        for (int m = 1; m < 64; m += 5) {
            double end = std::ldexp(1.0 + m / 64.0, e);
            xs.insert(xs.end(), {std::nextafter(end, 0.0), end});
        }
    }
    xs.erase(std::remove_if(xs.begin(), xs.end(), [](double x) { return !(x > 1.0 && x <= 0x1p60); }), xs.end());
    ExpectWithinBound("atan", MathFunction::Atan, Active().atanAboveOne, xs);
}

}  // namespace
