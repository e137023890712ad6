#include "result_text.h"

#include <charconv>
#include <cmath>
#include <cstdint>

namespace {
// The 32-bit integer of a value as the calculator shows it in hex: truncated
// to 64 bits, low 32 bits kept; 0 when out of range.
std::uint32_t LowBits(double value) {
    if (!(std::fabs(value) < 9.2233720368547758e18)) return 0;
    return static_cast<std::uint32_t>(static_cast<std::int64_t>(value));
}
}  // namespace

std::string_view FormatResult(ResultBuffer& buffer, double value, Shown shown) {
    char* first = buffer.text;
    char* last = buffer.text + sizeof buffer.text;
    std::to_chars_result written{};
    switch (shown) {
        case Shown::Decimal: written = std::to_chars(first, last, value, std::chars_format::general, 16); break;
        case Shown::Fixed3: written = std::to_chars(first, last, value, std::chars_format::fixed, 3); break;
        case Shown::Hex:
            first[0] = '0';
            first[1] = 'x';
            written = std::to_chars(first + 2, last, LowBits(value), 16);
            break;
    }
    return std::string_view(buffer.text, static_cast<std::size_t>(written.ptr - buffer.text));
}
