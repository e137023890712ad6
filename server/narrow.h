// Narrowing of a caller's wide text to the engine's byte strings.
#pragma once

#include <string>
#include <string_view>

namespace mintor {

// Writes text in Windows code page 1252, whatever the thread's or the
// system's ANSI code page, so that the engine's special characters (the
// section sign, the degree sign, superscript two and three) arrive as the
// same single bytes on every system. Text from the first NUL on is dropped,
// as a C string would end there. A character the code page lacks (a lone
// surrogate among them) becomes the control character SUB, 0x1A, which the
// engine rejects as an undefined name: such a line fails.
void NarrowToWindows1252(std::wstring_view text, std::string& out);

}  // namespace mintor
