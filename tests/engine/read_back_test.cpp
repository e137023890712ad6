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
    std::vector<double> values = {0.1, 0.3, 1.0 / 3, 2.0 / 3, 1e15 - 0.5, 1e15 + 0.5, 9999999999999999.0,
                                  9999999999999998.0, 9007199254740993.0, 9007199254740994.0, 1e16 - 2,
                                  1e-7, 9.999999999999999e-8, 1.0000000000000002, 0.9999999999999999,
                                  123456789012345.67, 5e-324, 1e300, 2.5, 0.5};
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
    for (double value : values) {
        ASSERT_EQ(Bits(ReadBack(value, op::Dec, -1)), Bits(ByTheEngine(engine, lent, value))) << std::hexfloat << value;
    }
}
}  // namespace
