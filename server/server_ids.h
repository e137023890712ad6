// The server's identifiers as GUID constants, and the names that clients
// see; the members' dispatch ids are in each interface's table.
#pragma once

#include <windows.h>
#include <ole2.h>

#include "guids.h"

namespace mintor {

// Reads "XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX" at compile time.
consteval unsigned HexDigit(char c) {
    return c <= '9' ? unsigned(c - '0') : c <= 'F' ? unsigned(c - 'A' + 10) : unsigned(c - 'a' + 10);
}
consteval unsigned long HexField(const char* text, int digits) {
    unsigned long value = 0;
    for (int i = 0; i < digits; ++i) value = value * 16 + HexDigit(text[i]);
    return value;
}
consteval GUID GuidFromText(const char (&text)[37]) {
    GUID guid{};
    guid.Data1 = static_cast<decltype(guid.Data1)>(HexField(text, 8));
    guid.Data2 = static_cast<unsigned short>(HexField(text + 9, 4));
    guid.Data3 = static_cast<unsigned short>(HexField(text + 14, 4));
    constexpr int Offsets[8] = {19, 21, 24, 26, 28, 30, 32, 34};
    for (int i = 0; i < 8; ++i) guid.Data4[i] = static_cast<unsigned char>(HexField(text + Offsets[i], 2));
    return guid;
}

#define MINTOR_QUOTE_(x) #x
#define MINTOR_QUOTE(x) MINTOR_QUOTE_(x)

inline constexpr GUID LIBID_Mintor = GuidFromText(MINTOR_QUOTE(MINTOR_LIBID_TEXT));
inline constexpr GUID IID_IEVAL = GuidFromText(MINTOR_QUOTE(MINTOR_IID_IEVAL_TEXT));
inline constexpr GUID CLSID_EVAL = GuidFromText(MINTOR_QUOTE(MINTOR_CLSID_EVAL_TEXT));
inline constexpr GUID IID_IEvaluator = GuidFromText(MINTOR_QUOTE(MINTOR_IID_IEVALUATOR_TEXT));
inline constexpr GUID IID_IEvalResult = GuidFromText(MINTOR_QUOTE(MINTOR_IID_IEVALRESULT_TEXT));
inline constexpr WORD TypeLibraryMajor = 1;
inline constexpr WORD TypeLibraryMinor = 0;
inline constexpr LCID TypeLibraryLocale = 0x409;

inline constexpr wchar_t ProgIdEval[] = L"Tolvy.EVAL";

}  // namespace mintor
