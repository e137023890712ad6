#include "decimal_texts.h"

#include <charconv>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <random>

#include "evaluator.h"

namespace decimal_texts {
namespace {
std::uint64_t BitsOf(double value) {
    std::uint64_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

void AddFormats(double value, std::vector<std::string>& texts) {
    char buffer[400];
    char* end = std::to_chars(buffer, std::end(buffer), value, std::chars_format::general, 16).ptr;
    texts.emplace_back(buffer, end);
    end = std::to_chars(buffer, std::end(buffer), value, std::chars_format::general, 17).ptr;
    texts.emplace_back(buffer, end);
    for (int decimals = 0; decimals <= 25; decimals += 1 + decimals / 4) {
        end = std::to_chars(buffer, std::end(buffer), value, std::chars_format::fixed, decimals).ptr;
        texts.emplace_back(buffer, end);
    }
}
}  // namespace

std::vector<std::string> HardTexts() {
    // clang-format off
    return {"", "0", "-0", "+0", "-0.000", "0.000", "159", "-2", "0.3", "0.67", "0.3333333333333333",
            "0.6666666666666666", "1e+20", "2.581312886190068e+20", "1.215766545905693e+19", "1e-05", "1e22", "1e23",
            "1e-22", "1e-23", "9007199254740992", "9007199254740993", "9007199254740993.0", "90071992547409930e-1",
            "9999999999999999", "1000000000000000", "18446744073709551615", "18446744073709551616",
            "1844674407370955161.5", "123456789012345678901234567890", "0.000000000000000000000000000001",
            "1.797693134862316e+308", "-1.797693134862316e+308", "4.940656458412465e-324", "2.4703282292062328e-324",
            "2.4703282292062327e-324", "1e-400", "-1e-400", "1e400", "1e99999999999", "0e99999", "-0e5", "0x41",
            "0xff", "101", "A\t0x41\t 65", "7\t0x37\t 55", "Syntax Error: value", "Reset", "FIX = -1    RAD    DEC",
            "f := x*x+1", "inf", "-inf", "nan", " 5", "\t-5", "\n\v\f\r7", "-", "-.", ".", ".5", "5.", "1e", "1e+",
            "1e-", "1e+5x", "2.5E-3", "1.5.2", "1,5", "65dec", "00000000000000000000000000000000012",
            "0.00000000000000000000000000000000012e30", "0.1e23", "100e-24", "1234567890123456789e3",
            "12345678901234567890e-3"};
    // clang-format on
}

std::vector<std::string> WrittenNumbers(int rounds) {
    std::vector<double> values = {
        0.1 + 0.2, 1.0 / 3, 2.0 / 3, 9007199254740992.0,    9007199254740993.0, 9007199254740994.0, 1e22,
        1e23,      1e-22,   5e-324,  1.7976931348623157e308};
    std::mt19937_64 random(20261225);
    for (int i = 0; i < rounds; ++i) {
        std::uint64_t bits = random();
        double fromBits;
        std::memcpy(&fromBits, &bits, sizeof fromBits);
        if (fromBits == fromBits && fromBits - fromBits == 0) values.push_back(fromBits);
        values.push_back(static_cast<double>(static_cast<std::int64_t>(random() % 2000000001) - 1000000000) /
                         static_cast<double>(std::uint64_t{1} << (random() % 40)));
        values.push_back(static_cast<double>(random() % 100000) / 1000.0 * (i % 2 == 0 ? 1 : -1));
        values.push_back(static_cast<double>(random() >> (random() % 64)));
    }
    std::vector<std::string> texts;
    for (double value : values) AddFormats(value, texts);
    return texts;
}

// The length of the longest prefix of text that is a number as the engine
// reads one: optional blanks, a sign, digits with an optional fraction (or a
// fraction alone), and an optional exponent with at least one digit.
std::size_t NumberPrefix(const std::string& text) {
    std::size_t at = text.find_first_not_of(" \t\n\v\f\r");
    if (at == std::string::npos) return 0;
    auto digits = [&](std::size_t from) {
        std::size_t to = from;
        while (to < text.size() && text[to] >= '0' && text[to] <= '9') ++to;
        return to;
    };
    if (text[at] == '+' || text[at] == '-') ++at;
    std::size_t end = digits(at);
    const bool whole = end > at;
    if (end < text.size() && text[end] == '.') {
        const std::size_t fraction = digits(end + 1);
        if (!whole && fraction == end + 1) return 0;
        end = fraction;
    } else if (!whole) {
        return 0;
    }
    if (end < text.size() && (text[end] == 'e' || text[end] == 'E')) {
        std::size_t exponent = end + 1;
        if (exponent < text.size() && (text[exponent] == '+' || text[exponent] == '-')) ++exponent;
        const std::size_t exponentEnd = digits(exponent);
        if (exponentEnd > exponent) end = exponentEnd;
    }
    return end;
}

double ReferenceReading(const std::string& text) {
    const std::size_t length = NumberPrefix(text);
    if (length == 0) return 0.0;
    return std::strtod(text.substr(0, length).c_str(), nullptr);
}

std::string FirstDifference(const std::vector<std::string>& texts) {
    for (const std::string& text : texts) {
        if (BitsOf(ReadDecimal(text)) != BitsOf(ReferenceReading(text))) return text;
    }
    return {};
}

}  // namespace decimal_texts
