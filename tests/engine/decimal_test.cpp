#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <limits>
#include <string>

#include "decimal_texts.h"
#include "evaluator.h"

namespace {
struct Reading {
    const char* text;
    double value;
};

constexpr double Inf = std::numeric_limits<double>::infinity();

TEST(ReadDecimal, ReadsTheLongestLeadingDecimalNumber) {
    // clang-format off
    const Reading readings[] = {
        {"159", 159},         {"  \t\n\v\f\r-2.5", -2.5}, {"+7", 7},          {"1.5.2", 1.5},
        {"65dec", 65},        {"1e", 1},                  {"1e+", 1},         {"1e+5", 1e5},
        {"2.5E-3", 2.5e-3},   {"5.", 5},                  {".5", 0.5},        {"0x41", 0},
        {"0x", 0},            {"inf", 0},                 {"nan", 0},         {"Syntax Error: value", 0},
        {"", 0},              {"-", 0},                   {".", 0},           {"101", 101},
        {"7\t0x37\t 55", 7},  {"0.30000000000000004", 0.30000000000000004},  {"1,5", 1},
        {"9007199254740993", 9007199254740992.0},
    };
    // clang-format on
    for (const Reading& r : readings) EXPECT_EQ(ReadDecimal(r.text), r.value) << r.text;
}

TEST(ReadDecimal, FollowsTheStandardReaderAtTheEndsOfTheRange) {
    const Reading readings[] = {
        {"1.7976931348623157e308", 1.7976931348623157e308},
        {"1.797693134862316e308", Inf},
        {"-1e309", -Inf},
        {"1e99999999999999999999", Inf},
        {"1e-400", 0},
        {"0.0000001e-330", 0},
        {"4.9e-324", 4.9e-324},
    };
    for (const Reading& r : readings) EXPECT_EQ(ReadDecimal(r.text), r.value) << r.text;
    EXPECT_TRUE(std::signbit(ReadDecimal("-1e-400")));
}

// Sets LC_NUMERIC for one test and puts the previous setting back after it.
class NumericLocale {
public:
    explicit NumericLocale(const char* name) {
        const char* previous = std::setlocale(LC_NUMERIC, nullptr);
        m_sPrevious = previous ? previous : "C";
        m_bSet = std::setlocale(LC_NUMERIC, name) != nullptr;
    }
    ~NumericLocale() { std::setlocale(LC_NUMERIC, m_sPrevious.c_str()); }
    NumericLocale(const NumericLocale&) = delete;
    NumericLocale& operator=(const NumericLocale&) = delete;
    bool Set() const { return m_bSet; }

private:
    std::string m_sPrevious;
    bool m_bSet = false;
};

TEST(ReadDecimal, IgnoresTheLocale) {
    NumericLocale german("de_DE.UTF-8");
    ASSERT_TRUE(german.Set()) << "no locale de_DE.UTF-8 here: scripts/install-deps.sh makes it";
    ASSERT_STREQ(std::localeconv()->decimal_point, ",") << "the locale's decimal point";
    EXPECT_EQ(ReadDecimal("1.5"), 1.5);
    EXPECT_EQ(ReadDecimal("1,5"), 1);
    EXPECT_EQ(ReadDecimal("-2.25e-3"), -2.25e-3);
}

TEST(ReadDecimal, ReadsAVeryLongNumber) {
    std::string digits(1'000'000, '1');
    EXPECT_EQ(ReadDecimal(digits), Inf);
    std::string fraction = "0." + std::string(1'000'000, '0') + "1";
    EXPECT_EQ(ReadDecimal(fraction), 0.0);
    EXPECT_EQ(ReadDecimal("0." + std::string(1000, '3')), 1.0 / 3.0);
}
}  // namespace

// The reader against the reading rule with the C library's strtod, bit for
// bit, over every kind of result text, the exact path's limits and many
// random numbers in the formats the engine writes (the same texts as the
// Windows build's test under Wine).
TEST(ReadDecimal, AgreesWithTheReferenceBitForBit) {
    EXPECT_EQ(decimal_texts::FirstDifference(decimal_texts::HardTexts()), "");
    EXPECT_EQ(decimal_texts::FirstDifference(decimal_texts::WrittenNumbers(50000)), "");
}
