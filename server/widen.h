// Widening of the engine's byte strings to a caller's text.
#pragma once

#include <windows.h>
#include <ole2.h>

#include <string>
#include <string_view>

namespace mintor {

// Reads text as Windows code page 1252, the code page the caller's text was
// narrowed to, so that a character comes back as it went in (the engine's
// CHR output of 128 is the euro sign, which narrowing makes 128). The five
// bytes the code page leaves undefined become the control characters of
// the same code, as the system's own table gives them.
std::wstring WidenFromWindows1252(std::string_view text);

// The same as a new BSTR; null when memory runs out.
BSTR AllocWidenedString(std::string_view text);

}  // namespace mintor
