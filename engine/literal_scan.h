// Where a number literal ends. The scanner takes hexadecimal digits, ".",
// an "x" after a "0" and a sign after an "e", so "0x1F", "1.5e-3" and
// "101b" are each one literal; what they mean is read afterwards.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace literal_scan {

constexpr bool IsHexDigit(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }
constexpr char ToLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// When a character goes on with a literal.
enum class Role : std::uint8_t {
    Never,
    Always,     // hexadecimal digits and "."
    AfterZero,  // "x"
    AfterE,     // "+" and "-", as an exponent's sign
};
inline constexpr auto RoleOf = [] {
    std::array<Role, 256> roles{};
    for (int c = 0; c < 256; ++c) {
        if (IsHexDigit(static_cast<char>(c)) || c == '.') roles[static_cast<std::size_t>(c)] = Role::Always;
    }
    roles['x'] = Role::AfterZero;
    roles['+'] = roles['-'] = Role::AfterE;
    return roles;
}();

// Whether the literal goes on with c, given the character taken before it.
constexpr bool ExtendsLiteral(char c, char previous) {
    switch (RoleOf[static_cast<unsigned char>(c)]) {
        case Role::Always: return true;
        case Role::AfterZero: return previous == '0';
        case Role::AfterE: return ToLower(previous) == 'e';
        case Role::Never: break;
    }
    return false;
}

// Plain digits are summed on the way; up to this many the sum is exact.
inline constexpr std::ptrdiff_t ExactDigits = 15;
// Up to this many the sum fits a signed 32-bit integer, which a 32-bit
// machine adds in one register and converts to a double in one instruction;
// most literals are that short.
inline constexpr std::ptrdiff_t ShortDigits = 9;

struct Literal {
    std::ptrdiff_t end;  // one past its last character
    bool plain;          // only digits, at most ExactDigits of them: value is its value
    double value;
};

// The literal that starts with the digit at text[start]. The text ends in a
// character no literal takes (the working line's closing ")"), so the scan
// needs no other bound.
inline Literal ScanLiteral(const char* text, std::ptrdiff_t start) {
    const char* p = text + start;
    const char* const shortEnd = p + ShortDigits;
    std::int32_t shortSum = *p - '0';
    ++p;
    for (unsigned digit; p < shortEnd && (digit = static_cast<unsigned char>(*p) - unsigned{'0'}) < 10; ++p) {
        shortSum = shortSum * 10 + static_cast<std::int32_t>(digit);
    }
    double value = shortSum;
    if (p == shortEnd) [[unlikely]] {
        const char* const exactEnd = text + start + ExactDigits;
        auto digits = static_cast<std::uint64_t>(shortSum);
        for (unsigned digit; p < exactEnd && (digit = static_cast<unsigned char>(*p) - unsigned{'0'}) < 10; ++p) {
            digits = digits * 10 + digit;
        }
        value = static_cast<double>(digits);
    }
    // Most literals end at a character that ends every literal, which one
    // lookup tells; the others ask ExtendsLiteral about their predecessor.
    if (RoleOf[static_cast<unsigned char>(p[0])] == Role::Never || !ExtendsLiteral(p[0], p[-1])) {
        return {p - text, true, value};
    }
    do ++p;
    while (ExtendsLiteral(p[0], p[-1]));
    return {p - text, false, 0.0};
}

}  // namespace literal_scan
