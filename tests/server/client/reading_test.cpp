// The server's quick reader of result texts must give the very double the
// engine's reader gives, bit for bit: for the texts the engine writes for
// numbers in every format, around the quick path's limits, and for every
// other kind of text.
#include <charconv>
#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "evaluator.h"
#include "groups.h"
#include "result_reading.h"
#include "test_log.h"

namespace {
std::uint64_t BitsOf(double value) {
    std::uint64_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

// The first text on which the two readers differ, or none.
bool FindDifference(const std::vector<std::string>& texts, std::string& differing) {
    for (const std::string& text : texts) {
        if (BitsOf(mintor::ReadResultText(text)) != BitsOf(ReadDecimal(text))) {
            differing = text;
            return true;
        }
    }
    return false;
}

// The value written as the engine writes results: free format with 16
// digits, and fixed with 0 to 25 decimals; and with 17 digits, which the
// engine does not write but which cross the quick path's limit.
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

void TestTexts() {
    const std::vector<std::string> texts = {
        "", "0", "-0", "+0", "-0.000", "0.000", "159", "-2", "0.3", "0.67", "0.3333333333333333",
        "0.6666666666666666", "1e+20", "2.581312886190068e+20", "1.215766545905693e+19", "1e-05", "1e22", "1e23",
        "1e-22", "1e-23", "9007199254740992", "9007199254740993", "9999999999999999", "1000000000000000",
        "123456789012345678901234567890", "0.000000000000000000000000000001", "1.797693134862316e+308",
        "-1.797693134862316e+308", "4.940656458412465e-324", "1e-400", "1e400", "1e99999999999", "0e99999",
        "0x41", "0xff", "101", "A\t0x41\t 65", "7\t0x37\t 55", "Syntax Error: value", "Reset", "FIX = -1    RAD    DEC",
        "f := x*x+1", "inf", "-inf", "nan", " 5", "\t-5", "-", "-.", ".", ".5", "5.", "1e", "1e+", "1e-", "1.5.2",
        "1,5", "65dec", "00000000000000000000000000000000012", "0.00000000000000000000000000000000012e30"};
    std::string differing;
    bool differs = FindDifference(texts, differing);
    Expect(!differs, "reading: every kind of result text as the engine's reader reads it", differing);
}

// Values of the kinds lines give: integers, short decimals, quotients,
// random bits, and the neighbours of the limits 2^53 and 10^22.
void TestValues() {
    std::vector<double> values = {0.1 + 0.2, 1.0 / 3, 2.0 / 3, 9007199254740992.0, 9007199254740993.0,
                                  9007199254740994.0, 1e22, 1e23, 1e-22, 5e-324, 1.7976931348623157e308};
    std::mt19937_64 random(20261225);
    for (int i = 0; i < 20000; ++i) {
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
    std::string differing;
    bool differs = FindDifference(texts, differing);
    Expect(!differs, "reading: " + std::to_string(texts.size()) + " number texts as the engine's reader reads them",
           differing);
}
}  // namespace

// The server's reader of result texts against the engine's, in this
// process (the path is not used).
void TestReading(const std::wstring&) {
    TestTexts();
    TestValues();
}

const GroupRegistrar Registered(L"reading", TestReading);
