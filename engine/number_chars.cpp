// The forms of number_chars.h made from the C library's snprintf and strtod,
// which are exact (correctly rounded) in the C libraries the engine is built
// with. They are compiled in every build, so that the native tests compare
// them with the standard library's, and used only where that one lacks them.
#include "number_chars_c.h"

#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace number_chars::c_library {
namespace {

constexpr int MaxSignificantDigits = 17;  // enough for every double

std::to_chars_result TooLarge(char* last) { return {last, std::errc::value_too_large}; }

// Copies text to first when it fits.
std::to_chars_result Put(char* first, char* last, const char* text, std::size_t length) {
    if (length > static_cast<std::size_t>(last - first)) return TooLarge(last);
    std::memcpy(first, text, length);
    return {first + length, std::errc{}};
}

// strtod needs a terminated string; the copy is kept between calls so that
// reading allocates only when a longer number than any before comes.
double ReadTerminated(const char* first, const char* last) {
    thread_local std::string copy;
    copy.assign(first, last);
    return std::strtod(copy.c_str(), nullptr);
}

// The significant digits of a positive finite value, rounded to count of
// them, and its decimal exponent: value ~ 0.d1 d2 ... * 10^(exponent + 1).
struct Digits {
    char digits[MaxSignificantDigits + 1];
    int count;
    int exponent;
};

Digits RoundedDigits(double value, int count) {
    char text[40];  // d.ddddddddddddddddde-308
    std::snprintf(text, sizeof text, "%.*e", count - 1, value);
    Digits out{};
    int n = 0;
    const char* p = text;
    for (; *p != 'e'; ++p) {
        if (*p != '.') out.digits[n++] = *p;
    }
    out.count = n;
    out.exponent = std::atoi(p + 1);
    return out;
}

double ValueOf(const Digits& d) {
    char text[40];
    int n = std::snprintf(text, sizeof text, "0.%.*se%d", d.count, d.digits, d.exponent + 1);
    return ReadTerminated(text, text + n);
}

// The digits one unit in the last place above d, carried.
Digits NextUp(Digits d) {
    int i = d.count - 1;
    while (i >= 0 && d.digits[i] == '9') d.digits[i--] = '0';
    if (i >= 0) {
        ++d.digits[i];
    } else {
        d.digits[0] = '1';
        ++d.exponent;
    }
    return d;
}

bool IsPowerOfTwo(double value) {
    int exponent;
    return std::frexp(value, &exponent) == 0.5;
}

// The fewest significant digits that read back as value, the nearest such
// to value. Rounding to that many digits gives the nearest; only at a power
// of two, whose lower neighbour is nearer than its upper one, can the
// rounded digits below value miss while those one unit above still read
// back.
Digits ShortestDigits(double value) {
    for (int count = 1; count < MaxSignificantDigits; ++count) {
        Digits d = RoundedDigits(value, count);
        if (ValueOf(d) == value) return d;
        if (IsPowerOfTwo(value) && ValueOf(d) < value) {
            Digits up = NextUp(d);
            if (ValueOf(up) == value) return up;
        }
    }
    return RoundedDigits(value, MaxSignificantDigits);
}

void DropTrailingZeros(Digits& d) {
    while (d.count > 1 && d.digits[d.count - 1] == '0') --d.count;
}

// d in scientific notation as printf's %e writes it: d.ddde+XX.
std::size_t Scientific(const Digits& d, char* out) {
    std::size_t n = 0;
    out[n++] = d.digits[0];
    if (d.count > 1) {
        out[n++] = '.';
        for (int i = 1; i < d.count; ++i) out[n++] = d.digits[i];
    }
    n += static_cast<std::size_t>(
        std::snprintf(out + n, 8, "e%c%02d", d.exponent < 0 ? '-' : '+', std::abs(d.exponent)));
    return n;
}

// d, which has decimals, in fixed notation as printf's %f writes it with
// just those decimals.
std::size_t Fixed(const Digits& d, char* out) {
    std::size_t n = 0;
    if (d.exponent < 0) {
        out[n++] = '0';
        out[n++] = '.';
        for (int i = -1; i > d.exponent; --i) out[n++] = '0';
        for (int i = 0; i < d.count; ++i) out[n++] = d.digits[i];
        return n;
    }
    for (int i = 0; i <= d.exponent; ++i) out[n++] = d.digits[i];
    out[n++] = '.';
    for (int i = d.exponent + 1; i < d.count; ++i) out[n++] = d.digits[i];
    return n;
}

std::size_t FixedLength(const Digits& d) {
    if (d.exponent < 0) return static_cast<std::size_t>(1 - d.exponent + d.count);
    std::size_t whole = static_cast<std::size_t>(d.exponent) + 1;
    return d.count > d.exponent + 1 ? static_cast<std::size_t>(d.count) + 1 : whole;
}

std::size_t ScientificLength(const Digits& d) {
    std::size_t exponentDigits = std::abs(d.exponent) >= 100 ? 3 : 2;
    return static_cast<std::size_t>(d.count) + (d.count > 1 ? 1 : 0) + 2 + exponentDigits;
}

}  // namespace

std::to_chars_result Write(char* first, char* last, double value, std::chars_format format, int precision) {
    if (format != std::chars_format::fixed && format != std::chars_format::general)
        return {last, std::errc::invalid_argument};
    const char* pattern = format == std::chars_format::fixed ? "%.*f" : "%.*g";
    int length = std::snprintf(first, static_cast<std::size_t>(last - first), pattern, precision, value);
    if (length < 0 || length >= last - first) return TooLarge(last);
    return {first + length, std::errc{}};
}

std::to_chars_result WriteShortest(char* first, char* last, double value) {
    if (std::isnan(value)) return std::signbit(value) ? Put(first, last, "-nan", 4) : Put(first, last, "nan", 3);
    if (std::isinf(value)) return value < 0 ? Put(first, last, "-inf", 4) : Put(first, last, "inf", 3);
    if (value == 0) return std::signbit(value) ? Put(first, last, "-0", 2) : Put(first, last, "0", 1);

    char text[64];  // the sign and the form chosen, never longer than the scientific one
    std::size_t n = 0;
    if (value < 0) text[n++] = '-';
    Digits d = ShortestDigits(std::fabs(value));
    DropTrailingZeros(d);
    // The fixed form wins ties. A whole number in fixed form is written in
    // full, every digit of its exact value, as printf's %.0f writes it.
    if (FixedLength(d) > ScientificLength(d)) n += Scientific(d, text + n);
    else if (d.count <= d.exponent + 1)
        n += static_cast<std::size_t>(std::snprintf(text + n, sizeof text - n, "%.0f", std::fabs(value)));
    else n += Fixed(d, text + n);
    return Put(first, last, text, n);
}

std::from_chars_result Read(const char* first, const char* last, double& value) {
    const char* p = first;
    auto digit = [&](const char* q) { return q < last && *q >= '0' && *q <= '9'; };
    bool any = false;
    while (digit(p)) ++p, any = true;
    if (p < last && *p == '.') {
        ++p;
        while (digit(p)) ++p, any = true;
    }
    if (!any) return {first, std::errc::invalid_argument};
    if (p < last && (*p == 'e' || *p == 'E')) {
        const char* q = p + 1;
        if (q < last && (*q == '+' || *q == '-')) ++q;
        if (digit(q)) {
            while (digit(q)) ++q;
            p = q;
        }
    }
    errno = 0;
    double read = ReadTerminated(first, p);
    // As std::from_chars: a result that overflows, or underflows to zero
    // from a non-zero number, is out of range and leaves value alone.
    if (errno == ERANGE && (std::isinf(read) || read == 0)) return {p, std::errc::result_out_of_range};
    value = read;
    return {p, std::errc{}};
}

}  // namespace number_chars::c_library
