#include "rejection_note.h"

#include <algorithm>
#include <charconv>

namespace {

// Code points are written as in Unicode charts: at least four hex digits.
void AppendCodePoint(std::string& out, std::uint32_t codePoint) {
    constexpr int MinimumDigits = 4;
    constexpr int Hex = 16;
    char digits[8];
    const auto end = std::to_chars(digits, digits + sizeof digits, codePoint, Hex).ptr;
    out.append("U+");
    out.append(static_cast<std::size_t>(std::max<std::ptrdiff_t>(0, MinimumDigits - (end - digits))), '0');
    for (const char* c = digits; c != end; ++c) out.push_back(static_cast<char>(*c >= 'a' ? *c - 'a' + 'A' : *c));
}

void AppendByte(std::string& out, unsigned char byte) {
    constexpr char Hex[] = "0123456789ABCDEF";
    out.append("0x");
    out.push_back(Hex[byte >> 4]);
    out.push_back(Hex[byte & 0x0F]);
}

}  // namespace

void AppendRejectionNote(std::string& out, std::string_view prefix, const latin1::Rejection& rejected) {
    switch (rejected.kind) {
        case latin1::Rejection::Kind::None: return;
        case latin1::Rejection::Kind::NoLatin1Form:
            out.append(prefix).append("\"").append(rejected.bytes).append("\" (");
            AppendCodePoint(out, rejected.codePoint);
            out.append(") has no Latin-1 form\n");
            return;
        case latin1::Rejection::Kind::Malformed:
            out.append(prefix).append("byte ");
            AppendByte(out, static_cast<unsigned char>(rejected.bytes.front()));
            out.append(" is not valid UTF-8\n");
            return;
    }
}
