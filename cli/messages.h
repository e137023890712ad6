// The calculator's messages on standard error: where a line came from, the
// note on an input character it could not be given, and a line's notes,
// for scripts and at the prompt.
#pragma once

#include <charconv>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "calculator.h"
#include "latin1.h"

// A count written in decimal digits, for messages and JSON.
inline void AppendCount(std::string& out, std::size_t count) {
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, count).ptr;
    out.append(digits, end);
}

// Where a line came from: the start of every message about it, as
// compilers write it, so that a message in a long file can be found.
class LineOrigin {
public:
    // Lines given as arguments: their messages begin "mintor: ".
    void BeginArguments() { m_sFile = {}; }
    // Lines of a file, "<stdin>" for standard input, counted from 1; name
    // must outlive the lines.
    void BeginFile(std::string_view name) {
        m_sFile = name;
        m_nLine = 0;
    }
    // Called as each line is read.
    void NextLine() { ++m_nLine; }

    // "mintor: " or "rates.txt:12: ".
    void AppendPrefix(std::string& out) const;
    // "mintor: note: " or "rates.txt:12:5: note: ", where at is the
    // character's index in the line and the column counts from 1.
    void AppendNotePrefix(std::string& out, std::uint32_t at) const;

private:
    bool AppendPlace(std::string& out) const;

    std::string_view m_sFile;  // empty for arguments
    std::size_t m_nLine = 0;
};

// The note that names an input character the calculator could not be
// given, so that the engine's "Syntax Error: var " with an invisible name
// makes sense: prefix and ""π" (U+03C0) has no Latin-1 form" or "byte 0xA7
// is not valid UTF-8" and a line feed; nothing when nothing was rejected.
void AppendRejectionNote(std::string& out, std::string_view prefix, const latin1::Rejection& rejected);

// For scripts: prefix as origin gives it, the error message and a line feed.
void AppendErrorLine(std::string& out, const LineOrigin& origin, const Calculator& calculator,
                     std::string_view message);

// A line's notes: what the line did that its result does not show, one
// message each, and how many more the engine did not keep.
// For scripts: "mintor: note: TEXT" for an argument, "rates.txt:12:5: note:
// TEXT" for a line of a file.
void AppendNoteLines(std::string& out, const LineOrigin& origin, const Calculator& calculator,
                     const LineResult& result);

// At the prompt: under the line just typed after a prompt of promptWidth
// columns, a caret under each note's place and its text beside the caret.
void AppendCaretNotes(std::string& out, std::size_t promptWidth, const Calculator& calculator,
                      const LineResult& result);
