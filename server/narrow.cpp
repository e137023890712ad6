#include "narrow.h"

#include <emmintrin.h>

#include "windows1252.h"

namespace mintor {
namespace {
// Code page 1252 agrees with Latin-1, and so with the UTF-16 code units, for
// U+0000 to U+007F and U+00A0 to U+00FF; almost every expression is written
// with these alone and needs no look-up. A character outside those ranges,
// or a NUL, is only noted (non-zero result), and the caller starts over.
//
// Eight code units at a time: each unit's low byte is kept (units above
// 0xFF saturate, and are noted anyway), and a unit is unusual when its high
// byte is set, when it lies in 0x80 to 0x9F, or when it is 0. Both Windows
// targets have SSE2. The last eight units of a text of eight or more are
// taken once more, overlapping, in place of a loop over the rest; a shorter
// text goes one unit at a time.
unsigned CopyShortText(const wchar_t* wide, char* bytes, std::size_t count) {
    unsigned unusual = 0;
    for (std::size_t i = 0; i < count; ++i) {
        unsigned c = wide[i];
        unusual |= static_cast<unsigned>(c >= 0x100) | static_cast<unsigned>(c - 0x80 < 0x20) |
                   static_cast<unsigned>(c == 0);
        bytes[i] = static_cast<char>(c);
    }
    return unusual;
}

constexpr std::size_t UnitsPerChunk = 8;

// The units' unusual ones as a mask (all bits of each such unit set).
__m128i CopyChunk(const wchar_t* wide, char* bytes) {
    const __m128i units = _mm_loadu_si128(reinterpret_cast<const __m128i*>(wide));
    const __m128i high = _mm_and_si128(units, _mm_set1_epi16(static_cast<short>(0xFF00)));
    const __m128i c1Controls = _mm_cmpeq_epi16(_mm_and_si128(units, _mm_set1_epi16(static_cast<short>(0xFFE0))),
                                               _mm_set1_epi16(0x80));
    const __m128i zero = _mm_setzero_si128();
    const __m128i plain = _mm_andnot_si128(_mm_or_si128(c1Controls, _mm_cmpeq_epi16(units, zero)),
                                           _mm_cmpeq_epi16(high, zero));
    _mm_storel_epi64(reinterpret_cast<__m128i*>(bytes), _mm_packus_epi16(units, units));
    return _mm_andnot_si128(plain, _mm_set1_epi16(-1));
}

unsigned CopyLowBytes(const wchar_t* wide, char* bytes, std::size_t count) {
    if (count < UnitsPerChunk) return CopyShortText(wide, bytes, count);
    __m128i unusual = _mm_setzero_si128();
    for (std::size_t i = 0; i + UnitsPerChunk <= count; i += UnitsPerChunk)
        unusual = _mm_or_si128(unusual, CopyChunk(wide + i, bytes + i));
    if (count % UnitsPerChunk != 0) {
        const std::size_t last = count - UnitsPerChunk;
        unusual = _mm_or_si128(unusual, CopyChunk(wide + last, bytes + last));
    }
    return static_cast<unsigned>(_mm_movemask_epi8(unusual));
}

// The byte of a character outside the plain ranges; no best-fit mapping:
// a character without a place in the code page must not turn into a
// look-alike that the engine reads as something else, nor into "?", the
// help command. SUB begins no token, so the engine rejects the line with
// its undefined-name error, as the command line does.
constexpr char Substitute = '\x1A';

char ByteOf(wchar_t c) {
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) return static_cast<char>(c);
    for (unsigned i = 0; i < 32; ++i) {
        if (Windows1252HighControls[i] == c) return static_cast<char>(0x80 + i);
    }
    return Substitute;
}

bool IsHighSurrogate(wchar_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool IsLowSurrogate(wchar_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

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

    // The euro sign, the typographic quotes and the rest of 0x80 to 0x9F
    // take the code page's own bytes; a character the code page lacks (a
    // pair of surrogates being one character) becomes SUB.
    out.clear();
    for (std::size_t i = 0; i < text.size(); ++i) {
        const wchar_t c = text[i];
        if (IsHighSurrogate(c) && i + 1 < text.size() && IsLowSurrogate(text[i + 1])) ++i;
        out.push_back(ByteOf(c));
    }
}

}  // namespace mintor
