// A line's notes on standard error: what the line did that its result does
// not show, one message each, and how many more the engine did not keep.
#pragma once

#include <cstddef>
#include <string>

#include "calculator.h"
#include "line_origin.h"

// For scripts: "mintor: note: TEXT" for an argument, "rates.txt:12:5: note:
// TEXT" for a line of a file.
void AppendNoteLines(std::string& out, const LineOrigin& origin, const Calculator& calculator,
                     const LineResult& result);

// At the prompt: under the line just typed after a prompt of promptWidth
// columns, a caret under each note's place and its text beside the caret.
void AppendCaretNotes(std::string& out, std::size_t promptWidth, const Calculator& calculator,
                      const LineResult& result);
