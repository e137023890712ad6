// One evaluated line as a JSON object on one line of output.
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>

#include "evaluator.h"

namespace json {

// Appends a JSON string holding Latin-1 bytes as the characters they are:
// U+0000..U+00FF, written in UTF-8, with control characters escaped.
void AppendString(std::string& out, std::string_view latin1);

// Appends the shortest text that reads back as the same double. Infinities
// have no JSON number, so they are written 1e999 and -1e999: valid JSON
// that common readers take as an infinity. A NaN is written null.
void AppendNumber(std::string& out, double value);

// {"text":...,"value":...,"error":...,"message":...} and a line feed. A
// line with notes adds "notes":[{"kind":...,"at":...,"text":...},...] after
// the message, and "notes_not_kept":N when the engine kept only the first;
// a line without any is written as it was before notes existed.
void AppendLine(std::string& out, std::string_view text, double value, bool error, std::string_view message,
                std::span<const Note> notes, std::size_t notesNotKept);

}  // namespace json
