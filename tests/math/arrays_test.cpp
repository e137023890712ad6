// The entries over arrays (crmath_arrays.h): the vector build in use is the
// one the processor and MINTOR_MATH_PATH call for; every entry gives, lane
// by lane, the bits of the scalar function, with hard cases, special values
// and ordinary arguments side by side in one vector, over lengths that are
// not multiples of the width, at every alignment, in place too; and the
// functions with a vector build are correctly rounded over MPFR's corpus
// and hard cases there. CTest runs this program as the processor chooses
// and with each forced path (tests/math/CMakeLists.txt).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <limits>
#include <ostream>
#include <span>
#include <string>
#include <vector>

#include "crmath_arrays.h"
#include "generators.h"
#include "hard_cases.h"
#include "mpfr_reference.h"
#include "paths.h"

namespace {

using mathcheck::Arguments;
using mathcheck::MathFunction;

// The processor's vector build as GCC's runtime reads its features, apart
// from the library's own reading.
crmath::VectorPath ProcessorsChoice() {
    if (!__builtin_cpu_supports("fma")) return crmath::VectorPath::None;
    if (__builtin_cpu_supports("avx512f")) return crmath::VectorPath::Avx512;
    if (__builtin_cpu_supports("avx2")) return crmath::VectorPath::Avx2;
    return crmath::VectorPath::None;
}

TEST(ArrayPath, IsTheProcessorsUnlessForced) {
    crmath::VectorPath processor = ProcessorsChoice();
    EXPECT_EQ(crmath::ProcessorVectorPath(), processor);
    const char* variable = std::getenv("MINTOR_MATH_PATH");
    std::string forced = variable != nullptr ? variable : "";
    crmath::VectorPath expected = processor;
    if (forced == "portable" || forced == "fma") expected = crmath::VectorPath::None;
    if (forced == "avx2" && processor == crmath::VectorPath::Avx512) expected = crmath::VectorPath::Avx2;
    EXPECT_EQ(crmath::ActiveVectorPath(), expected) << "MINTOR_MATH_PATH=" << forced;
}

// An entry over arrays and the scalar function it must match.
struct Entry {
    const char* name;
    MathFunction function;  // for the hard cases and the reference; Sqrt has none
    void (*unary)(std::span<const double>, std::span<double>);
    void (*binary)(std::span<const double>, std::span<const double>, std::span<double>);
    bool isSqrt = false;

    double Scalar(double x, double y) const { return isSqrt ? std::sqrt(x) : mathcheck::Evaluate(function, {x, y}); }
};

// Test names and messages show the entry's name.
void PrintTo(const Entry& e, std::ostream* out) { *out << e.name; }

#define UNARY_ENTRY(name, f) \
    { name, MathFunction::f, crmath::arrays::f, nullptr }
// clang-format off
const Entry Entries[] = {
    UNARY_ENTRY("sin", Sin),   UNARY_ENTRY("cos", Cos), UNARY_ENTRY("tan", Tan),   UNARY_ENTRY("asin", Asin),
    UNARY_ENTRY("acos", Acos), UNARY_ENTRY("atan", Atan), UNARY_ENTRY("exp", Exp), UNARY_ENTRY("log", Log),
    UNARY_ENTRY("log10", Log10),
    {"sqrt", MathFunction::Sin, crmath::arrays::Sqrt, nullptr, true},
    {"pow", MathFunction::Pow, nullptr, crmath::arrays::Pow},
};
// clang-format on
#undef UNARY_ENTRY

bool HasHardCases(const Entry& e) { return !e.isSqrt; }

const double Inf = std::numeric_limits<double>::infinity();
const double NaN = std::numeric_limits<double>::quiet_NaN();
constexpr double Subnormal = 0x1.8p-1060;
constexpr double LeastSubnormal = 0x1p-1074;

// Special and range-edge arguments: NaNs, infinities, zeros, subnormals,
// negative numbers, and each quick step's range ends (exp's near-zero and
// subnormal-result bounds, overflow).
const Arguments Specials[] = {
    {NaN, 2.5},     {-NaN, 0.5},       {Inf, 1.5},       {-Inf, -0.5},
    {0.0, -1.5},    {-0.0, 3.5},       {Subnormal, 0.5}, {-LeastSubnormal, 1.5},
    {-2.0, 3.0},    {-0.5, 0.25},      {1.0, Inf},       {-1.0, -Inf},
    {0x1p-55, 2.0}, {-0x1p-54, 1e300}, {707.9, 1023.5},  {-707.9, -1074.5},
    {709.7, 2.0},   {-745.5, 64.0},    {710.0, 3.0},     {0x1p-1022, -0.5},
    {2.5, NaN},     {0.5, 2000.0},     {10.0, 16.0},     {1e300, 1e-300},
};

// Ordinary arguments, the quick steps' common ground.
const Arguments Ordinary[] = {
    {0.75, 1.7}, {2.5, -3.3}, {123.456, 0.77}, {-1.25, 2.5}, {0.001, -0.3}, {17.0, 0.125}, {-0.3, 7.0}, {3e5, 0.01},
};

// Pow's whole exponents, which its scalar path classifies first (2 to 64:
// squares, exact products, exact powers, then the logarithm and the
// exponential) and the negative ones and neighbours beside them, each with
// bases that make exact or inexact powers, small whole bases to 2^53 and
// past it, powers of two, overflow, underflow and the special values.
std::vector<Arguments> WholeExponents() {
    // clang-format off
    const double exponents[] = {2,  3,  4,  5,  6,  7,  8,  9,  13, 15, 16, 17, 31, 32, 33, 53, 63, 64,
                                65, -2, -3, -4, -5, -8, -64, -65, 1, -1, 0.5, -0.5, 128, 0x1p51 + 1, 0x1p52 + 1};
    const double bases[] = {
        1.5,        -1.5,       3.0,        -3.0,        7.0,          10.0,       -10.0,       0.1,
        1e-5,       123.456,    -0.75,      0.5,         2.0,          -2.0,       1024.0,      0x1p-400,
        0x1p30,     -0x1p30,    1e100,      -1e100,      1e-100,       0x1p26,     0x1.6a09e667f3bcdp26,
        0x1.6a09e667f3bcep26,   94906267.0, 208063.0,    -208063.0,    6.0,        3.0 * 0x1p20, 1e8,
        0x1.8p-300, 1.25,       1.0000001,  0.9999999,   -0x1.fffffffffffffp-1, 0.0, -0.0, 1.0,
        -1.0,       Inf,        -Inf,       NaN,         Subnormal,    -LeastSubnormal, 0x1p-1022, -0x1.8p-1022,
        0x1.fffffffffffffp1023, 1e300, 5e-324 * 3, 3.0 * 0x1p-350, 11.0, 1.1};
    // clang-format on
    std::vector<Arguments> cases;
    for (double y : exponents)
        for (double x : bases) cases.push_back({x, y});
    return cases;
}

std::vector<Arguments> HardCasesOf(const Entry& e) {
    std::vector<Arguments> cases;
    if (!HasHardCases(e)) return {{2.0, 0.0}, {0x1.fffffffffffffp-1, 0.0}, {0x1p-1022, 0.0}};
    for (const mathcheck::HardCase& c : mathcheck::ReadHardCases(MINTOR_HARD_CASES))
        if (c.function == e.function) cases.push_back(c.arguments);
    return cases;
}

// Hard case, special value, ordinary argument in turn, and for pow two
// whole exponents besides: three or five kinds a period, which no vector
// width divides, so each kind meets each lane.
std::vector<Arguments> MixedLanes(const Entry& e) {
    std::vector<Arguments> hard = HardCasesOf(e);
    bool isPow = e.function == MathFunction::Pow && !e.isSqrt;
    std::vector<Arguments> whole = isPow ? WholeExponents() : std::vector<Arguments>{};
    std::size_t rounds = std::max({hard.size(), std::size(Specials), std::size(Ordinary), (whole.size() + 1) / 2});
    std::vector<Arguments> mixed;
    for (std::size_t i = 0; i < rounds; ++i) {
        mixed.push_back(hard[i % hard.size()]);
        mixed.push_back(Specials[i % std::size(Specials)]);
        mixed.push_back(Ordinary[i % std::size(Ordinary)]);
        if (!whole.empty()) {
            mixed.push_back(whole[(2 * i) % whole.size()]);
            mixed.push_back(whole[(2 * i + 1) % whole.size()]);
        }
    }
    return mixed;
}

struct Columns {
    std::vector<double> x, y;
};

Columns Split(std::span<const Arguments> arguments) {
    Columns c;
    for (const Arguments& a : arguments) {
        c.x.push_back(a.x);
        c.y.push_back(a.y);
    }
    return c;
}

void Evaluate(const Entry& e, std::span<const double> x, std::span<const double> y, std::span<double> out) {
    if (e.binary) {
        e.binary(x, y, out);
    } else {
        e.unary(x, out);
    }
}

std::string Describe(const Entry& e, double x, double y) {
    return std::string(e.name) + "(" + mathcheck::HexAndBits(x) + (e.binary ? ", " + mathcheck::HexAndBits(y) : "") +
           ")";
}

// The scalar function's exact bits, NaNs included.
int CountMismatches(const Entry& e, std::span<const double> x, std::span<const double> y, std::span<const double> out) {
    int mismatches = 0;
    for (std::size_t i = 0; i < x.size(); ++i) {
        double expected = e.Scalar(x[i], y[i]);
        if (mathcheck::Bits(out[i]) != mathcheck::Bits(expected)) {
            if (++mismatches <= 5)
                ADD_FAILURE() << Describe(e, x[i], y[i]) << " = " << mathcheck::HexAndBits(out[i]) << " at " << i
                              << " of " << x.size() << ", scalar " << mathcheck::HexAndBits(expected);
        }
    }
    return mismatches;
}

class ArraysTest : public ::testing::TestWithParam<Entry> {};

// Every length from 1 to 40 and a few longer ones, at every start in the
// mixed table's period and beyond, so that each kind of argument sits in
// each lane and in the partial last vector.
TEST_P(ArraysTest, LanesMatchTheScalarFunction) {
    const Entry& e = GetParam();
    Columns mixed = Split(MixedLanes(e));
    std::vector<std::size_t> lengths;
    for (std::size_t n = 1; n <= 40; ++n) lengths.push_back(n);
    lengths.insert(lengths.end(), {63, 64, 65, 127, mixed.x.size() - 11});
    int mismatches = 0;
    for (std::size_t n : lengths) {
        for (std::size_t start = 0; start < 11 && start + n <= mixed.x.size(); ++start) {
            std::span<const double> x(mixed.x.data() + start, n), y(mixed.y.data() + start, n);
            // One more element past the end, which the entry must leave alone.
            std::vector<double> out(n + 1, 42.0);
            Evaluate(e, x, y, std::span<double>(out).first(n));
            mismatches += CountMismatches(e, x, y, std::span<const double>(out).first(n));
            EXPECT_EQ(out[n], 42.0) << e.name << ": wrote past the end at length " << n;
        }
        if (mismatches > 20) break;
    }
    EXPECT_EQ(mismatches, 0);
}

// In place: the results over their own arguments; and the count is the
// least of the spans' sizes.
TEST_P(ArraysTest, InPlaceAndShortOutput) {
    const Entry& e = GetParam();
    Columns mixed = Split(MixedLanes(e));
    std::vector<double> x = mixed.x;
    if (e.binary) {
        e.binary(x, mixed.y, x);
    } else {
        e.unary(x, x);
    }
    EXPECT_EQ(CountMismatches(e, mixed.x, mixed.y, x), 0);
    if (e.binary) {
        std::vector<double> y = mixed.y;
        e.binary(mixed.x, y, y);
        EXPECT_EQ(CountMismatches(e, mixed.x, mixed.y, y), 0) << "over the exponents";
    }

    std::vector<double> out(5, 42.0);
    Evaluate(e, mixed.x, mixed.y, std::span<double>(out).first(3));
    EXPECT_EQ(CountMismatches(e, std::span<const double>(mixed.x).first(3), mixed.y,
                              std::span<const double>(out).first(3)),
              0);
    EXPECT_EQ(out[3], 42.0) << "wrote past a short output";
    out.assign(5, 42.0);
    Evaluate(e, std::span<const double>(mixed.x).first(2), std::span<const double>(mixed.y).first(2), out);
    EXPECT_EQ(CountMismatches(e, std::span<const double>(mixed.x).first(2), mixed.y,
                              std::span<const double>(out).first(2)),
              0);
    EXPECT_EQ(out[2], 42.0) << "wrote past the arguments";
}

std::string EntryName(const ::testing::TestParamInfo<Entry>& info) { return info.param.name; }

INSTANTIATE_TEST_SUITE_P(Entries, ArraysTest, ::testing::ValuesIn(Entries), EntryName);

// The functions with a vector build against MPFR over arrays: the
// reference check's corpus and the hard cases.
class ArraysReferenceTest : public ::testing::TestWithParam<Entry> {
protected:
    static void SetUpTestSuite() { mathcheck::UseDoubleRange(); }
};

void ExpectCorrectlyRounded(const Entry& e, std::span<const Arguments> arguments) {
    Columns c = Split(arguments);
    std::vector<double> out(arguments.size());
    Evaluate(e, c.x, c.y, out);
    int mismatches = 0;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        double expected = mathcheck::Reference(e.function, arguments[i]);
        if (!mathcheck::SameResult(out[i], expected) && ++mismatches <= 5)
            ADD_FAILURE() << mathcheck::DescribeMismatch(e.function, arguments[i], out[i], expected);
    }
    EXPECT_EQ(mismatches, 0) << "of " << arguments.size();
}

TEST_P(ArraysReferenceTest, CorpusIsCorrectlyRounded) {
    mathcheck::ArgumentGenerator generator(GetParam().function, mathcheck::CorpusSeed);
    std::vector<Arguments> arguments(mathcheck::CorpusCount);
    for (Arguments& a : arguments) a = generator.Next();
    ExpectCorrectlyRounded(GetParam(), arguments);
}

TEST_P(ArraysReferenceTest, HardCasesAreCorrectlyRounded) {
    std::vector<Arguments> arguments = HardCasesOf(GetParam());
    ASSERT_FALSE(arguments.empty());
    ExpectCorrectlyRounded(GetParam(), arguments);
}

TEST(ArraysReference, PowWholeExponentsAreCorrectlyRounded) {
    mathcheck::UseDoubleRange();
    ExpectCorrectlyRounded(Entries[10], WholeExponents());
}

const Entry VectorEntries[] = {Entries[0], Entries[1], Entries[2],
                               Entries[6], Entries[7], Entries[10]};  // sin, cos, tan, exp, log, pow

INSTANTIATE_TEST_SUITE_P(VectorEntries, ArraysReferenceTest, ::testing::ValuesIn(VectorEntries), EntryName);

}  // namespace
