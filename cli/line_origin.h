// Where a line came from: the start of every message about it on standard
// error, as compilers write it, so that a message in a long file can be found.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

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
    std::string_view m_sFile;  // empty for arguments
    std::size_t m_nLine = 0;
};
