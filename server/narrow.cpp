#include "narrow.h"

#include <windows.h>

namespace mintor {
namespace {
constexpr UINT Windows1252 = 1252;

// Code page 1252 agrees with Latin-1, and so with the UTF-16 code units, for
// U+0000 to U+007F and U+00A0 to U+00FF; almost every expression is written
// with these alone and needs no call into the system's tables. The loop has
// no early exit and its two arrays cannot overlap, so that the compiler does
// it many characters at a time: a character outside those ranges, or a NUL,
// is only noted (non-zero result), and the caller starts over.
unsigned CopyLowBytes(const wchar_t* __restrict wide, char* __restrict bytes, std::size_t count) {
    unsigned unusual = 0;
    for (std::size_t i = 0; i < count; ++i) {
        unsigned c = wide[i];
        unusual |= static_cast<unsigned>(c >= 0x100) | static_cast<unsigned>(c - 0x80 < 0x20) |
                   static_cast<unsigned>(c == 0);
        bytes[i] = static_cast<char>(c);
    }
    return unusual;
}

bool NarrowPlainLatin1(std::wstring_view text, std::string& out) {
    out.resize(text.size());
    return CopyLowBytes(text.data(), out.data(), text.size()) == 0;
}
}  // namespace

void NarrowToWindows1252(std::wstring_view text, std::string& out) {
    if (NarrowPlainLatin1(text, out)) return;
    std::size_t end = text.find(L'\0');
    if (end != std::wstring_view::npos) {
        text = text.substr(0, end);
        if (NarrowPlainLatin1(text, out)) return;
    }

    // The euro sign, the typographic quotes and the rest of 0x80 to 0x9F,
    // and the characters the code page lacks, go through the system's table.
    // No best-fit mapping: a character without a place in the code page must
    // not turn into a look-alike that the engine reads as something else.
    int length = static_cast<int>(text.size());
    int bytes = WideCharToMultiByte(Windows1252, WC_NO_BEST_FIT_CHARS, text.data(), length, nullptr, 0, nullptr, nullptr);
    out.resize(static_cast<std::size_t>(bytes));
    WideCharToMultiByte(Windows1252, WC_NO_BEST_FIT_CHARS, text.data(), length, out.data(), bytes, nullptr, nullptr);
}

}  // namespace mintor
