// The note that names an input character the calculator could not be given,
// so that the engine's "Syntax Error: var " with an invisible name makes sense.
#pragma once

#include <string>
#include <string_view>

#include "latin1.h"

// Appends prefix and ""π" (U+03C0) has no Latin-1 form" or "byte 0xA7 is
// not valid UTF-8" and a line feed; nothing when nothing was rejected.
void AppendRejectionNote(std::string& out, std::string_view prefix, const latin1::Rejection& rejected);
