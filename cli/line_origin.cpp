#include "line_origin.h"

#include "count_text.h"

void LineOrigin::AppendPrefix(std::string& out) const {
    if (m_sFile.empty()) {
        out.append("mintor: ");
        return;
    }
    out.append(m_sFile).push_back(':');
    AppendCount(out, m_nLine);
    out.append(": ");
}

void LineOrigin::AppendNotePrefix(std::string& out, std::uint32_t at) const {
    if (m_sFile.empty()) {
        out.append("mintor: note: ");
        return;
    }
    out.append(m_sFile).push_back(':');
    AppendCount(out, m_nLine);
    out.push_back(':');
    AppendCount(out, std::size_t{at} + 1);
    out.append(": note: ");
}
