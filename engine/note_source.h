// The text of the statement being scanned, walked as the loop reads it, for
// the notes' rare questions about its parentheses: blanks are skipped, and
// a quote takes the byte after it, so a quoted "(" or ")" is no parenthesis.
// Offsets count the bytes the loop sees, from the statement's start.
#pragma once

#include <cstddef>
#include <string_view>

class SourceWalk {
public:
    // start: how many bytes the loop sees before the statement.
    SourceWalk(std::string_view text, std::ptrdiff_t start);

    // The next byte the loop sees, with its offset and its index in the
    // text; false at the end of the text.
    bool Next();
    char Byte() const { return m_cByte; }
    std::ptrdiff_t At() const { return m_nAt; }
    std::size_t Index() const { return m_nIndex; }
    // After a byte of a name: the name so far, when it has no blank in it.
    std::string_view Name() const { return m_sText.substr(m_nNameStart, m_nIndex + 1 - m_nNameStart); }
    bool InName() const { return m_bInName; }

private:
    bool Advance();  // to the next byte that is no blank

    std::string_view m_sText;
    std::size_t m_nIndex = 0;
    std::ptrdiff_t m_nAt = -1;
    char m_cByte = 0;
    bool m_bStarted = false;
    bool m_bInName = false;
    std::size_t m_nNameStart = 0;
};
