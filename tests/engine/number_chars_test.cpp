// The C library's stand-ins for the floating-point std::to_chars and
// std::from_chars (the WebAssembly build's) against the standard library's
// own, over the doubles that make the formats' choices and over random bits.
#include "number_chars_c.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace {

std::string Standard(double value, std::chars_format format, int precision) {
    char buffer[1500];
    return std::string(buffer, std::to_chars(buffer, std::end(buffer), value, format, precision).ptr);
}
std::string Library(double value, std::chars_format format, int precision) {
    char buffer[1500];
    return std::string(buffer, number_chars::c_library::Write(buffer, std::end(buffer), value, format, precision).ptr);
}
std::string StandardShortest(double value) {
    char buffer[64];
    return std::string(buffer, std::to_chars(buffer, std::end(buffer), value).ptr);
}
std::string LibraryShortest(double value) {
    char buffer[64];
    return std::string(buffer, number_chars::c_library::WriteShortest(buffer, std::end(buffer), value).ptr);
}

std::vector<double> Doubles() {
    const double max = std::numeric_limits<double>::max();
    // clang-format off
    std::vector<double> values = {0.0, -0.0, 1.0, -1.0, 0.1, 0.5, 1e15, 1e16, 1e17, 1e18, 1e21, 1e22, 1e23,
                                  123456789012345680.0, 1234567890123456789.0, 9007199254740993.0,
                                  0.001, 1e-4, 1e-5, 1.5e-7, 5e-324, 2.2250738585072014e-308, max, -max,
                                  std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(),
                                  std::numeric_limits<double>::quiet_NaN(), -std::numeric_limits<double>::quiet_NaN(),
                                  1.0 / 3, 2.0 / 3, 1e300 / 7, 0.3, 100.0, 123456.0, 1234567.0, 9.5, 0.05};
    // clang-format on
    for (int e = -1074; e <= 1023; ++e) values.push_back(std::ldexp(1.0, e));  // powers of two: uneven neighbours
    for (int e = -20; e <= 25; ++e) values.push_back(std::pow(10.0, e) * 1.25);
    std::mt19937_64 random(20270103);
    for (int i = 0; i < 200000; ++i) values.push_back(std::bit_cast<double>(random()));
    std::uniform_real_distribution<double> ordinary(-1e6, 1e6);
    for (int i = 0; i < 100000; ++i) values.push_back(ordinary(random));
    return values;
}

TEST(NumberChars, WritesAsTheStandardLibrary) {
    for (double value : Doubles()) {
        ASSERT_EQ(LibraryShortest(value), StandardShortest(value)) << std::hexfloat << value;
        for (int precision : {6, 16}) {
            ASSERT_EQ(Library(value, std::chars_format::general, precision),
                      Standard(value, std::chars_format::general, precision))
                << std::hexfloat << value;
        }
        for (int precision : {0, 2, 17}) {
            ASSERT_EQ(Library(value, std::chars_format::fixed, precision),
                      Standard(value, std::chars_format::fixed, precision))
                << std::hexfloat << value;
        }
    }
    for (double value : {5e-324, 0.1, 1e-300}) {
        EXPECT_EQ(Library(value, std::chars_format::fixed, 1074), Standard(value, std::chars_format::fixed, 1074));
    }
}

TEST(NumberChars, ReadsAsTheStandardLibrary) {
    // clang-format off
    std::vector<std::string> texts = {"0", "0.0", "1", "1.5", ".5", "5.", "1e308", "1.7976931348623157e308",
                                      "1.7976931348623158e308", "1.7976931348623159e308", "1e309", "1e-320",
                                      "2.4703282292062327e-324", "2.4703282292062328e-324", "1e-400", "0e999",
                                      "123456789012345678901234567890", "1e", "1e+", "1.5E-3x", "0x10",
                                      "9007199254740993", "9007199254740993.00000000000000000000000001",
                                      std::string(800, '9') + "e-700", "0." + std::string(400, '0') + "1e300"};
    // clang-format on
    std::mt19937_64 random(20270104);
    for (int i = 0; i < 100000; ++i) texts.push_back(StandardShortest(std::fabs(std::bit_cast<double>(random()))));
    for (const std::string& text : texts) {
        if (text.find('n') != std::string::npos) continue;  // nan and inf are not decimal text
        double standard = -1, library = -1;
        auto s = std::from_chars(text.data(), text.data() + text.size(), standard);
        auto l = number_chars::c_library::Read(text.data(), text.data() + text.size(), library);
        ASSERT_EQ(l.ec, s.ec) << text;
        ASSERT_EQ(l.ptr, s.ptr) << text;
        ASSERT_EQ(std::bit_cast<std::uint64_t>(library), std::bit_cast<std::uint64_t>(standard)) << text;
    }
}

}  // namespace
