#include "note_source.h"

#include "name_scan.h"

SourceWalk::SourceWalk(std::string_view text, std::ptrdiff_t start) : m_sText(text) {
    for (std::ptrdiff_t skipped = 0; skipped < start && Advance();) ++skipped;
}

bool SourceWalk::Advance() {
    std::size_t i = m_bStarted ? m_nIndex + 1 : m_nIndex;
    while (i < m_sText.size() && m_sText[i] == ' ') ++i;
    m_bStarted = true;
    if (i >= m_sText.size()) {
        m_nIndex = m_sText.size();
        return false;
    }
    m_nIndex = i;
    m_cByte = m_sText[i];
    return true;
}

bool SourceWalk::Next() {
    bool wasName = m_bInName;
    if (!Advance()) return false;
    ++m_nAt;
    m_bInName = name_scan::IsNameByte(m_cByte);
    if (m_bInName && !wasName) m_nNameStart = m_nIndex;
    if (m_cByte == '"' || m_cByte == '\'') {
        m_bInName = false;
        if (Advance()) ++m_nAt;  // the quoted byte is the operand, whatever it is
        m_cByte = '\'';
    }
    return true;
}
