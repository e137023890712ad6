#include "engine_entry.h"

#include <emmintrin.h>

#include <climits>
#include <new>
#include <string>

#include "evaluator.h"

// The engine keeps doubles on the stack. On 32-bit Windows a caller's stack
// is aligned to 4 bytes only, so how fast a line runs would depend on how
// deep the dispatch layers above happen to leave it; each entry into the
// engine aligns it to 16 bytes once.
#if defined(__i386__)
#define MINTOR_ENGINE_ENTRY __attribute__((force_align_arg_pointer))
#else
#define MINTOR_ENGINE_ENTRY
#endif

namespace mintor {
namespace {
// Code page 1252's characters at the bytes 0x80 to 0x9F; every other byte is
// the UTF-16 code unit of the same value. The five bytes the code page
// leaves undefined stand for the control characters of the same code, as
// the system's own table gives them.
constexpr wchar_t Windows1252HighControls[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                                 0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                                 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                                 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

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
        unusual |=
            static_cast<unsigned>(c >= 0x100) | static_cast<unsigned>(c - 0x80 < 0x20) | static_cast<unsigned>(c == 0);
        bytes[i] = static_cast<char>(c);
    }
    return unusual;
}

constexpr std::size_t UnitsPerChunk = 8;

// The units' unusual ones as a mask (all bits of each such unit set).
__m128i CopyChunk(const wchar_t* wide, char* bytes) {
    const __m128i units = _mm_loadu_si128(reinterpret_cast<const __m128i*>(wide));
    const __m128i high = _mm_and_si128(units, _mm_set1_epi16(static_cast<short>(0xFF00)));
    const __m128i c1Controls =
        _mm_cmpeq_epi16(_mm_and_si128(units, _mm_set1_epi16(static_cast<short>(0xFFE0))), _mm_set1_epi16(0x80));
    const __m128i zero = _mm_setzero_si128();
    const __m128i plain =
        _mm_andnot_si128(_mm_or_si128(c1Controls, _mm_cmpeq_epi16(units, zero)), _mm_cmpeq_epi16(high, zero));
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

wchar_t WideOf(char byte) {
    auto code = static_cast<unsigned char>(byte);
    return code >= 0x80 && code < 0xA0 ? Windows1252HighControls[code - 0x80] : static_cast<wchar_t>(code);
}

void Widen(std::string_view text, wchar_t* out) {
    for (char byte : text) *out++ = WideOf(byte);
}

// The process's one engine, made when the module is loaded and gone when
// it unloads; a later load starts afresh.
Evaluator g_evaluator;
// Statically initialised: usable before any constructor has run.
constinit EngineLock g_engineLock;
// The narrowed line, kept between calls so that its storage is reused.
// Guarded by g_engineLock.
std::string g_narrowedLine;

// Holds the engine for the length of one call.
class EngineHold {
public:
    EngineHold() { g_engineLock.Acquire(); }
    ~EngineHold() { g_engineLock.Release(); }
    EngineHold(const EngineHold&) = delete;
    EngineHold& operator=(const EngineHold&) = delete;
};

void CopyNotes(LineOutcome& outcome) {
    outcome.notes.clear();
    for (const Note& note : g_evaluator.Notes())
        outcome.notes.push_back(NoteRecord{std::string(NoteKindName(note.kind)), note.at, NoteText(note)});
    outcome.notesNotKept = g_evaluator.NotesNotKept();
}

// The line's number as the reading rule takes it from the result text; the
// engine leaves the text of a number that reads back as itself unwritten.
double EvaluateToNumber(const std::string& line) {
    double number = 0.0;
    std::string_view text;
    return g_evaluator.EvaluateNumber(line, number, text) ? number : ReadDecimal(text);
}

void TakeOutcome(std::string_view text, unsigned parts, LineOutcome& outcome) {
    outcome.value = ReadDecimal(text);
    outcome.failed = g_evaluator.LastLineFailed();
    if (parts & OutcomeText) outcome.text.assign(text);
    // The engine's message stays from the last line that failed; only a
    // line that failed itself has one of its own.
    if (parts & OutcomeMessage) outcome.message = outcome.failed ? g_evaluator.Message() : std::string();
    if (parts & OutcomeNotes) CopyNotes(outcome);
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

std::wstring WidenFromWindows1252(std::string_view text) {
    std::wstring wide(text.size(), L'\0');
    Widen(text, wide.data());
    return wide;
}

BSTR AllocWidenedString(std::string_view text) {
    BSTR wide = SysAllocStringLen(nullptr, static_cast<UINT>(text.size()));
    if (wide != nullptr) Widen(text, wide);
    return wide;
}

EngineLock::~EngineLock() {
    if (m_hSemaphore != nullptr) CloseHandle(m_hSemaphore);
}

HANDLE EngineLock::Semaphore() {
    HANDLE semaphore = static_cast<HANDLE>(InterlockedCompareExchangePointer(&m_hSemaphore, nullptr, nullptr));
    if (semaphore != nullptr) return semaphore;
    // Both the waiter and the owner that will release it need the one
    // semaphore, so neither goes on without it: should the system have none
    // to give for the moment, they ask again.
    HANDLE made = CreateSemaphoreW(nullptr, 0, LONG_MAX, nullptr);
    while (made == nullptr) {
        Sleep(1);
        made = CreateSemaphoreW(nullptr, 0, LONG_MAX, nullptr);
    }
    semaphore = static_cast<HANDLE>(InterlockedCompareExchangePointer(&m_hSemaphore, made, nullptr));
    if (semaphore == nullptr) return made;
    CloseHandle(made);  // another caller's came first
    return semaphore;
}

// A caller that finds the count above zero waits for one release of the
// semaphore, which the owner gives when it leaves with callers behind it:
// each release hands the lock to exactly one waiter.
void EngineLock::Acquire() {
    if (InterlockedIncrement(&m_nWanting) == 1) return;
    WaitForSingleObject(Semaphore(), INFINITE);
}

void EngineLock::Release() {
    if (InterlockedDecrement(&m_nWanting) == 0) return;
    ReleaseSemaphore(Semaphore(), 1, nullptr);
}

MINTOR_ENGINE_ENTRY HRESULT EvaluateOnEngine(const wchar_t* expression, std::size_t length, double& value) noexcept {
    EngineHold hold;
    try {
        NarrowToWindows1252({expression, length}, g_narrowedLine);
        value = EvaluateToNumber(g_narrowedLine);
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    } catch (...) {
        return E_UNEXPECTED;
    }
    return S_OK;
}

MINTOR_ENGINE_ENTRY HRESULT EvaluateOnEngine(const wchar_t* expression, std::size_t length, unsigned parts,
                                             LineOutcome& outcome) noexcept {
    EngineHold hold;
    try {
        NarrowToWindows1252({expression, length}, g_narrowedLine);
        TakeOutcome(g_evaluator.Evaluate(g_narrowedLine), parts, outcome);
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    } catch (...) {
        return E_UNEXPECTED;
    }
    return S_OK;
}

}  // namespace mintor
