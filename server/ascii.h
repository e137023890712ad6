// Comparison of names and command words, which are ASCII by definition: no
// locale's case rules take part.
#pragma once

namespace mintor {

// Whether text equals lower, an ASCII lower-case word, in any letter case.
inline bool EqualsIgnoringAsciiCase(const wchar_t* text, const wchar_t* lower) {
    if (text == nullptr) return false;
    for (; *lower != L'\0'; ++text, ++lower) {
        wchar_t c = *text;
        if (c >= L'A' && c <= L'Z') c = static_cast<wchar_t>(c - L'A' + L'a');
        if (c != *lower) return false;
    }
    return *text == L'\0';
}

}  // namespace mintor
