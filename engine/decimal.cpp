// The one decimal reader: for literals, for the value of a user-function
// call, and for what a client of the automation method receives.
#include <charconv>
#include <cstdint>
#include <cmath>
#include <limits>

#include "machine.h"
#include "number_chars.h"

namespace {
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

// number_chars::Read, as from_chars, reports a number beyond the double
// range without a value; the reader gives what strtod does: an infinity
// above the range, 0 below it. Which side it is follows from the decimal
// exponent of the first non-zero digit.
double OutOfRange(std::string_view number, bool negative) {
    long long position = 0;  // digits before the point, less leading zeros
    bool seenNonZero = false;
    std::size_t i = 0;
    for (; i < number.size() && IsDigit(number[i]); ++i) {
        if (number[i] != '0') seenNonZero = true;
        if (seenNonZero) ++position;
    }
    if (i < number.size() && number[i] == '.') {
        for (++i; i < number.size() && IsDigit(number[i]) && !seenNonZero; ++i) {
            if (number[i] != '0') seenNonZero = true;
            else --position;
        }
        while (i < number.size() && IsDigit(number[i])) ++i;
    }
    long long exponent = 0;
    if (i < number.size() && (number[i] == 'e' || number[i] == 'E')) {
        ++i;
        bool negativeExponent = i < number.size() && number[i] == '-';
        if (i < number.size() && (number[i] == '-' || number[i] == '+')) ++i;
        for (; i < number.size() && IsDigit(number[i]); ++i) {
            if (exponent < 1'000'000'000) exponent = exponent * 10 + (number[i] - '0');
        }
        if (negativeExponent) exponent = -exponent;
    }
    double magnitude = position + exponent > 0 ? std::numeric_limits<double>::infinity() : 0.0;
    return negative ? -magnitude : magnitude;
}
// The digits of a decimal number as one integer and the power of ten that
// scales it: the number is digits * 10^power. Leading zeros are not
// counted as significant; beyond MaxCountedDigits significant digits the
// integer could pass 2^64, so only their count goes on.
constexpr int MaxCountedDigits = 19;

struct DecimalParts {
    std::uint64_t digits = 0;
    int significant = 0;
    long long power = 0;
};

void TakeDigit(char c, DecimalParts& parts) {
    if (parts.significant == 0 && c == '0') return;
    if (++parts.significant <= MaxCountedDigits) parts.digits = parts.digits * 10 + static_cast<unsigned>(c - '0');
}

// When the digits make an integer of at most 2^53 and the power of ten is
// at most 22 either way, both are exact doubles, and one IEEE
// multiplication or division rounds their product or quotient correctly:
// the correctly rounded value, without the general reader. This takes in
// every integer up to 15 digits and every free-format result of the engine
// whose 16 digits stay below 2^53, such as 1/3's "0.3333333333333333".
bool ReadExactly(const DecimalParts& parts, double& value) {
    static constexpr double PowersOfTen[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                             1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    constexpr long long MaxExactPower = 22;
    constexpr std::uint64_t ExactIntegerLimit = std::uint64_t{1} << 53;
    if (parts.significant == 0) {
        value = 0.0;  // any count of zeros, at any scale
        return true;
    }
    if (parts.significant > MaxCountedDigits || parts.digits > ExactIntegerLimit || parts.power < -MaxExactPower ||
        parts.power > MaxExactPower)
        return false;
    value = static_cast<double>(parts.digits);
    if (parts.power > 0) value *= PowersOfTen[parts.power];
    if (parts.power < 0) value /= PowersOfTen[-parts.power];
    return true;
}
}  // namespace

double ReadDecimal(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && IsSpace(text[i])) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';

    // The longest part that forms a decimal number: digits with at most one
    // point, then an exponent only if it has digits. A huge exponent is
    // capped: it leaves the exact path anyway.
    std::size_t start = i;
    DecimalParts parts;
    std::size_t digits = 0;
    for (; i < text.size() && IsDigit(text[i]); ++i, ++digits) TakeDigit(text[i], parts);
    if (i < text.size() && text[i] == '.') {
        for (++i; i < text.size() && IsDigit(text[i]); ++i, ++digits) {
            TakeDigit(text[i], parts);
            --parts.power;
        }
    }
    if (digits == 0) return 0.0;
    std::size_t end = i;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        std::size_t j = i + 1;
        bool negativeExponent = j < text.size() && text[j] == '-';
        if (j < text.size() && (text[j] == '+' || text[j] == '-')) ++j;
        if (j < text.size() && IsDigit(text[j])) {
            long long exponent = 0;
            for (; j < text.size() && IsDigit(text[j]); ++j) {
                if (exponent < 100'000) exponent = exponent * 10 + (text[j] - '0');
            }
            parts.power += negativeExponent ? -exponent : exponent;
            end = j;
        }
    }

    double value = 0.0;
    if (ReadExactly(parts, value)) return negative ? -value : value;
    std::string_view number = text.substr(start, end - start);
    std::errc error = number_chars::Read(number.data(), number.data() + number.size(), value).ec;
    if (error == std::errc::result_out_of_range) return OutOfRange(number, negative);
    if (error != std::errc{}) return 0.0;
    return negative ? -value : value;
}
