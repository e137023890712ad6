// Every function against MPFR, bit for bit: the fixed-seed corpus and the
// table of hard cases.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <ostream>
#include <string>

#include "generators.h"
#include "hard_cases.h"
#include "mpfr_reference.h"
#include "paths.h"

namespace mathcheck {

// Test names and messages show the function's name.
void PrintTo(MathFunction f, std::ostream* out) { *out << Name(f); }

namespace {

// The build of the fast paths these checks run on: the FMA build wherever
// the processor has it, the portable one where MINTOR_MATH_PATH=portable
// forces it (CTest runs this program both ways), so that neither run can
// pass on the other's build. The processor's features as GCC's runtime
// reads them, apart from the library's own reading.
TEST(ReferencePath, IsTheProcessorsUnlessForced) {
    const char* forced = std::getenv("MINTOR_MATH_PATH");
    bool portable = forced != nullptr && std::string(forced) == "portable";
    bool hasFma = __builtin_cpu_supports("fma") && __builtin_cpu_supports("avx");
    EXPECT_EQ(crmath::ProcessorHasFma(), hasFma);
    crmath::Path expected = hasFma && !portable ? crmath::Path::Fma : crmath::Path::Portable;
    EXPECT_EQ(crmath::ActivePath(), expected) << (portable ? "forced portable" : "the processor's choice");
}

class ReferenceTest : public ::testing::TestWithParam<MathFunction> {
protected:
    static void SetUpTestSuite() { UseDoubleRange(); }
};

std::string Report(const CheckTally& tally) {
    std::string text = std::to_string(tally.mismatches) + " of " + std::to_string(tally.checked) + " misrounded:";
    for (const std::string& m : tally.firstMismatches) text += "\n  " + m;
    return text;
}

TEST_P(ReferenceTest, CorpusIsCorrectlyRounded) {
    ArgumentGenerator arguments(GetParam(), CorpusSeed);
    CheckTally tally;
    for (int i = 0; i < CorpusCount; ++i) CheckOne(GetParam(), arguments.Next(), tally);
    EXPECT_EQ(tally.mismatches, 0u) << Report(tally);
}

TEST_P(ReferenceTest, HardCasesAreCorrectlyRounded) {
    CheckTally tally;
    for (const HardCase& c : ReadHardCases(MINTOR_HARD_CASES))
        if (c.function == GetParam()) CheckOne(c.function, c.arguments, tally, 20);
    EXPECT_GT(tally.checked, 0u) << "no hard cases for " << Name(GetParam());
    EXPECT_EQ(tally.mismatches, 0u) << Report(tally);
}

std::string TestName(const ::testing::TestParamInfo<MathFunction>& info) { return std::string(Name(info.param)); }

INSTANTIATE_TEST_SUITE_P(Functions, ReferenceTest, ::testing::ValuesIn(AllFunctions), TestName);

// The corpus must reach the regions where rounding is hard; a generator that
// lost its range would leave the check above passing on easy arguments.
struct Region {
    MathFunction function;
    const char* what;
    bool (*has)(Arguments a, double result);
};

bool IsSubnormal(double x) { return std::fpclassify(x) == FP_SUBNORMAL; }
bool IsIntegral(double x) { return std::isfinite(x) && x == std::floor(x); }

bool IsExactPowerOfTen(Arguments a, double r) {
    return r >= 1 && r <= 22 && IsIntegral(r) && a.x == std::pow(10.0, r);  // 10^22 is the last exact one
}

bool IsLargeIntegralPower(Arguments a, double r) {
    return IsIntegral(a.x) && IsIntegral(a.y) && a.y > 0 && std::fabs(r) > 0x1p53 && !std::isinf(r);
}

bool IsNearOneToLargePower(Arguments a, double) {
    return a.x != 1 && std::fabs(a.x - 1) < 0x1p-30 && std::fabs(a.y) > 0x1p20;
}

const Region Regions[] = {
    {MathFunction::Sin, "arguments above 1e308", [](Arguments a, double) { return std::fabs(a.x) > 1e308; }},
    {MathFunction::Sin, "subnormal arguments", [](Arguments a, double) { return IsSubnormal(a.x); }},
    {MathFunction::Cos, "results below 1e-15 in magnitude", [](Arguments, double r) { return std::fabs(r) < 1e-15; }},
    {MathFunction::Tan, "results above 1e15 in magnitude", [](Arguments, double r) { return std::fabs(r) > 1e15; }},
    {MathFunction::Asin, "arguments within 2^-40 of 1",
     [](Arguments a, double) { return a.x < 1 && a.x > 1 - 0x1p-40; }},
    {MathFunction::Acos, "arguments within 2^-40 of -1",
     [](Arguments a, double) { return a.x > -1 && a.x < -1 + 0x1p-40; }},
    {MathFunction::Exp, "subnormal results", [](Arguments, double r) { return IsSubnormal(r); }},
    {MathFunction::Exp, "results above 1e308", [](Arguments, double r) { return r > 1e308 && !std::isinf(r); }},
    {MathFunction::Log, "results within 2^-40 of 0",
     [](Arguments, double r) { return r != 0 && std::fabs(r) < 0x1p-40; }},
    {MathFunction::Log10, "exact powers of 10", IsExactPowerOfTen},
    {MathFunction::Pow, "subnormal results", [](Arguments, double r) { return IsSubnormal(r); }},
    {MathFunction::Pow, "integral results beyond 2^53", IsLargeIntegralPower},
    {MathFunction::Pow, "negative bases, finite results",
     [](Arguments a, double r) { return a.x < 0 && std::isfinite(r) && r != 0; }},
    {MathFunction::Pow, "half-integral exponents", [](Arguments a, double) { return a.y - std::floor(a.y) == 0.5; }},
    {MathFunction::Pow, "bases within 2^-30 of 1, |y| above 2^20", IsNearOneToLargePower},
};

TEST(ReferenceCorpus, ReachesTheHardRegions) {
    UseDoubleRange();
    // Each region holds at least a tenth of a percent of the corpus.
    constexpr int MinimumShare = CorpusCount / 1000;
    for (const Region& region : Regions) {
        ArgumentGenerator arguments(region.function, CorpusSeed);
        int found = 0;
        for (int i = 0; i < CorpusCount; ++i) {
            Arguments a = arguments.Next();
            if (region.has(a, Reference(region.function, a))) ++found;
        }
        EXPECT_GE(found, MinimumShare) << Name(region.function) << ": " << region.what;
    }
}

}  // namespace
}  // namespace mathcheck
