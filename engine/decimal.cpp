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
// Most numbers are short: up to 15 digits and 22 decimals, no exponent.
// Then the digits and the power of ten are both exact doubles, and one
// division rounds correctly.
bool ReadShortDecimal(std::string_view number, double& value) {
    static constexpr double PowersOfTen[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                             1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                             1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    if (number.size() > 16) return false;
    std::uint64_t digits = 0;
    int decimals = -1;
    for (char c : number) {
        if (c == '.') {
            decimals = 0;
        } else if (IsDigit(c)) {
            digits = digits * 10 + static_cast<std::uint64_t>(c - '0');
            if (decimals >= 0) ++decimals;
        } else {
            return false;  // an exponent
        }
    }
    value = static_cast<double>(digits);
    if (decimals > 0) value /= PowersOfTen[decimals];
    return true;
}
}  // namespace

double ReadDecimal(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && IsSpace(text[i])) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';

    // The longest part that forms a decimal number: digits with at most one
    // point, then an exponent only if it has digits.
    std::size_t start = i;
    std::size_t digits = 0;
    while (i < text.size() && IsDigit(text[i])) ++i, ++digits;
    if (i < text.size() && text[i] == '.') {
        ++i;
        while (i < text.size() && IsDigit(text[i])) ++i, ++digits;
    }
    if (digits == 0) return 0.0;
    std::size_t end = i;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        std::size_t j = i + 1;
        if (j < text.size() && (text[j] == '+' || text[j] == '-')) ++j;
        if (j < text.size() && IsDigit(text[j])) {
            while (j < text.size() && IsDigit(text[j])) ++j;
            end = j;
        }
    }

    std::string_view number = text.substr(start, end - start);
    double value = 0.0;
    if (ReadShortDecimal(number, value)) return negative ? -value : value;
    std::errc error = number_chars::Read(number.data(), number.data() + number.size(), value).ec;
    if (error == std::errc::result_out_of_range) return OutOfRange(number, negative);
    if (error != std::errc{}) return 0.0;
    return negative ? -value : value;
}
