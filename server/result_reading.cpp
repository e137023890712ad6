#include "result_reading.h"

#include <cstdint>

#include "evaluator.h"

namespace mintor {
namespace {
constexpr std::uint64_t ExactIntegerLimit = std::uint64_t{1} << 53;
constexpr int MaxExactPower = 22;
constexpr double PowersOfTen[MaxExactPower + 1] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                                   1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                                   1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
// Beyond this many significant digits the integer could pass 2^64.
constexpr int MaxCountedDigits = 19;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

// The number at the start of text as the reading rule takes it: its digits
// as an integer (significant tells how many, leading zeros not counted) and
// the power of ten that scales them. False when there is no number at all.
struct DecimalParts {
    bool negative = false;
    std::uint64_t digits = 0;
    int significant = 0;
    long long power = 0;
};

void TakeDigit(char c, DecimalParts& parts) {
    if (parts.significant == 0 && c == '0') return;
    if (++parts.significant <= MaxCountedDigits) parts.digits = parts.digits * 10 + static_cast<unsigned>(c - '0');
}

// An exponent counts only when it has digits; a huge one is capped, as it
// leaves the quick path anyway.
std::size_t TakeExponent(std::string_view text, std::size_t i, DecimalParts& parts) {
    if (i >= text.size() || (text[i] != 'e' && text[i] != 'E')) return i;
    std::size_t j = i + 1;
    bool negative = j < text.size() && text[j] == '-';
    if (j < text.size() && (text[j] == '-' || text[j] == '+')) ++j;
    if (j >= text.size() || !IsDigit(text[j])) return i;
    long long exponent = 0;
    for (; j < text.size() && IsDigit(text[j]); ++j)
        if (exponent < 100000) exponent = exponent * 10 + (text[j] - '0');
    parts.power += negative ? -exponent : exponent;
    return j;
}

bool SplitDecimal(std::string_view text, DecimalParts& parts) {
    std::size_t i = 0;
    while (i < text.size() && IsSpace(text[i])) ++i;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) parts.negative = text[i++] == '-';
    bool anyDigit = false;
    for (; i < text.size() && IsDigit(text[i]); ++i, anyDigit = true) TakeDigit(text[i], parts);
    if (i < text.size() && text[i] == '.') {
        for (++i; i < text.size() && IsDigit(text[i]); ++i, anyDigit = true) {
            TakeDigit(text[i], parts);
            --parts.power;
        }
    }
    if (!anyDigit) return false;
    TakeExponent(text, i, parts);
    return true;
}
}  // namespace

double ReadResultText(std::string_view text) {
    DecimalParts parts;
    if (!SplitDecimal(text, parts)) return 0.0;
    double value = 0.0;
    if (parts.digits == 0 && parts.significant == 0) {
        value = 0.0;  // any count of zeros, at any scale
    } else if (parts.significant <= MaxCountedDigits && parts.digits <= ExactIntegerLimit &&
               parts.power >= -MaxExactPower && parts.power <= MaxExactPower) {
        value = static_cast<double>(parts.digits);
        if (parts.power > 0) value *= PowersOfTen[parts.power];
        if (parts.power < 0) value /= PowersOfTen[-parts.power];
    } else {
        return ReadDecimal(text);
    }
    return parts.negative ? -value : value;
}

}  // namespace mintor
