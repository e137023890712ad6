// A user function's value without its text: the quick way for the free
// format must give what writing the text and reading it back gives, for
// values of every size, near powers of ten, at the whole numbers' edge,
// with ties and with 16-digit decimals just past 2^53.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <string>

#include "evaluator.h"
#include "opcode.h"
#include "read_back.h"
#include "replay_kernels.h"

namespace {
std::uint64_t Bits(double value) {
    std::uint64_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

// The engine itself: "f(v)" for f:=x, v given exactly as a hexadecimal
// float is not a literal the language reads, so through a lent variable.
double ByTheEngine(Evaluator& engine, VariableTable& lent, double value) {
    lent.Set("v") = value;
    engine.Evaluate("f(v)", &lent);
    return engine.LastResult();
}

TEST(ReadBack, FreeFormatAsTheTextReadsBack) {
    Evaluator engine;
    engine.Evaluate("f:=x");
    VariableTable lent;
    std::mt19937_64 random(11);
    // clang-format off
    std::vector<double> values = {0.1, 0.3, 1.0 / 3, 2.0 / 3, 1e15 - 0.5, 1e15 + 0.5, 9999999999999999.0,
                                  9999999999999998.0, 9007199254740993.0, 9007199254740994.0, 1e16 - 2,
                                  1e-7, 9.999999999999999e-8, 1.0000000000000002, 0.9999999999999999,
                                  123456789012345.67, 5e-324, 1e300, 2.5, 0.5};
    // clang-format on
    for (int i = 0; i < 200000; ++i) {
        const int scale = static_cast<int>(random() % 50) - 25;
        double value = std::ldexp(static_cast<double>(random() >> 11), -53) * std::pow(10.0, scale);
        if (random() % 2) value = -value;
        values.push_back(value);
        // Neighbours of a power of ten and of short decimals.
        const double power = std::pow(10.0, scale);
        values.push_back(std::nextafter(power, 0.0));
        values.push_back(std::nextafter(power, 1e308));
        values.push_back(std::nextafter(static_cast<double>(random() % 100000) / 1000.0, 1e308));
    }
    std::string text;
    for (double value : values) {
        ASSERT_EQ(Bits(ReadBack(value, op::Dec, -1, text)), Bits(ByTheEngine(engine, lent, value)))
            << std::hexfloat << value;
    }
}
// The replay's quick way over a block, in the build chosen for this
// processor (the test runs again under each narrower build): every lane it
// decides is ReadBack's value, and it decides most ordinary values.
TEST(ReadBack, TheReplaysQuickWayAgreesLaneByLane) {
    std::mt19937_64 random(5);
    std::vector<double> values = {
        0.0,  -0.0,   1.0,   -7.0,         0.1,       1e15 - 0.5, 999999999999999.0,      1e-7,
        9e-8, 5e-324, 1e300, std::nan(""), 1.0 / 0.0, -1.0 / 0.0, 9007199254740993.0 / 3, 0.3};
    std::size_t ordinary = 0;
    while (values.size() < 40000) {
        const int scale = static_cast<int>(random() % 40) - 20;
        const double value = std::ldexp(static_cast<double>(random() >> 11), -53) * std::pow(10.0, scale);
        values.push_back(random() % 2 ? -value : value);
        values.push_back(std::nextafter(std::pow(10.0, scale), 0.0));
        ordinary += (std::fabs(value) >= 1e-6 && std::fabs(value) < 1e14) ? 1 : 0;
    }
    const replay::Kernels& kernels = replay::ChosenKernels();
    std::vector<double> out(values.size());
    std::vector<std::uint8_t> slow(values.size());
    for (std::size_t start = 0; start < values.size(); start += 512) {
        const std::size_t n = std::min<std::size_t>(512, values.size() - start);
        kernels.quickReadBack(values.data() + start, out.data() + start, slow.data() + start, n);
    }
    std::size_t decided = 0;
    std::string text;
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (slow[i]) continue;
        ++decided;
        ASSERT_EQ(Bits(out[i]), Bits(ReadBack(values[i], op::Dec, -1, text)))
            << kernels.name << " " << std::hexfloat << values[i];
    }
    EXPECT_GT(decided, ordinary * 8 / 10) << kernels.name;
}
}  // namespace
