// The trigonometric reduction against its error bound, ReductionError
// relative to the reduced value, where Cody-Waite's absolute error weighs
// most: the doubles nearest k pi/2 for 2^17 <= x < 2^22, whose reduced
// values are at most half an ulp of x. Against MPFR, on the build in use
// (CTest runs the program on both).
#include <gtest/gtest.h>
#include <mpfr.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <random>

#include "mpfr_reference.h"
#include "paths.h"
#include "reduction/reduce_pi_over_two.h"
#include "reduction_paths.h"

namespace {

using ReduceFunction = bool (*)(double, mathcheck::Reduced&);

ReduceFunction ActiveReduction() {
#if CRMATH_WITH_FMA_PATH
    if (crmath::ActivePath() == crmath::Path::Fma) return mathcheck::fma_path::ReduceHalfPi;
#endif
    return mathcheck::portable_path::ReduceHalfPi;
}

// An mpfr_t that clears itself.
struct Number {
    Number() { mpfr_init2(value, 512); }
    ~Number() { mpfr_clear(value); }
    Number(const Number&) = delete;
    Number& operator=(const Number&) = delete;
    mpfr_t value;
};

TEST(ReductionBound, HoldsNextToMultiplesOfHalfPi) {
    ReduceFunction reduce = ActiveReduction();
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
    std::printf("%s build: largest error %.3g of the bound\n",
                crmath::ActivePath() == crmath::Path::Fma ? "FMA" : "portable", worst);
}

}  // namespace
