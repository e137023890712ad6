// Recording a line's notes and placing them in the line as it was given.
#include "note_log.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>

#include "number_chars.h"

namespace {
std::size_t CopyCut(char* to, std::size_t room, std::string_view text) {
    std::size_t length = std::min(room, text.size());
    if (length) std::memcpy(to, text.data(), length);
    return length;
}

// The offset in expression of the byte that is at offset in the line with
// its blanks removed; the end of expression for the ")" appended after it.
std::size_t GivenOffset(std::string_view expression, std::size_t offset) {
    for (std::size_t i = 0; i < expression.size(); ++i) {
        if (expression[i] == ' ') continue;
        if (offset == 0) return i;
        --offset;
    }
    return expression.size();
}
}  // namespace

void NoteLog::Clear() {
    m_nCount = 0;
    m_nNotKept = 0;
    m_nHiddenNotKept = 0;
    m_nSourceSpent = 0;
    m_where.base = 0;
    m_where.sourceStart = 0;
    m_bAny = false;
}

// A byte loop: names are short, and a call is made often.
void NoteLog::EnterCall(std::string_view function, std::ptrdiff_t site) {
    if (m_nCalls == 0) {
        m_nCallSite = site;
        m_nCallFirstNote = m_nCount;
    }
    if (m_nCalls < MaxCalls) {
        std::size_t length = std::min(function.size(), FunctionBytes);
        char* to = m_callNames[m_nCalls].data();
        for (std::size_t i = 0; i < length; ++i) to[i] = function[i];
        m_callNameLengths[m_nCalls] = static_cast<std::uint8_t>(length);
    }
    ++m_nCalls;
}

std::string_view NoteLog::Function() const {
    if (m_nCalls == 0) return {};
    std::size_t innermost = std::min(m_nCalls, MaxCalls) - 1;
    return {m_callNames[innermost].data(), m_callNameLengths[innermost]};
}

void NoteLog::AddAt(NoteKind kind, std::ptrdiff_t at, std::string_view subject) {
    if (!m_bKeep) return;
    m_bAny = true;
    if (m_nCount == m_notes.size()) {
        ++m_nNotKept;
        if (kind == NoteKind::HiddenError) ++m_nHiddenNotKept;
        return;
    }
    Texts& texts = m_texts[m_nCount];
    std::string_view function = Function();
    std::size_t subjectLength = CopyCut(texts.subject, SubjectBytes, subject);
    std::size_t functionLength = CopyCut(texts.function, FunctionBytes, function);
    std::ptrdiff_t place = m_nCalls ? m_nCallSite : at;
    m_notes[m_nCount++] =
        Note{kind, static_cast<std::uint32_t>(std::max<std::ptrdiff_t>(place, 0)),
             std::string_view(texts.subject, subjectLength), std::string_view(texts.function, functionLength)};
}

// A whole number as an integer, so that 3e9 reads 3000000000; any other
// value in the shortest form that reads back as it. A NaN is written "nan"
// whatever its sign bit, which differs between processors for the same
// operation (0/0 gives a negative NaN on x86, a positive one in WebAssembly).
void NoteLog::AddValue(NoteKind kind, double value) {
    char buffer[SubjectBytes];  // as large as it may be copied from
    char* end;
    if (std::isnan(value)) value = std::numeric_limits<double>::quiet_NaN();
    if (std::fabs(value) < 1e18 && value == std::trunc(value)) {
        end = std::to_chars(buffer, std::end(buffer), static_cast<long long>(value)).ptr;
    } else {
        end = number_chars::WriteShortest(buffer, std::end(buffer), value).ptr;
    }
    Add(kind, std::string_view(buffer, static_cast<std::size_t>(end - buffer)));
}

// A pow's first comma where one below it had one.
void NoteLog::KeepBelowTop(std::size_t place) {
    m_lowerPowCommas.push_back(m_nTopPowComma - 1);
    m_nLowerPowCommas = m_lowerPowCommas.size();
    m_nTopPowComma = place + 1;
}

bool NoteLog::FindPowComma(std::size_t place) const {
    return std::binary_search(m_lowerPowCommas.begin(), m_lowerPowCommas.end(), place);
}

// Below the highest one kept: a pow above it has not had its comma yet.
void NoteLog::InsertPowComma(std::size_t place) {
    m_lowerPowCommas.insert(std::lower_bound(m_lowerPowCommas.begin(), m_lowerPowCommas.end(), place), place);
    m_nLowerPowCommas = m_lowerPowCommas.size();
}

void NoteLog::DropLowerPowCommas(std::size_t place) {
    auto kept = std::lower_bound(m_lowerPowCommas.begin(), m_lowerPowCommas.end(), place);
    m_lowerPowCommas.erase(kept, m_lowerPowCommas.end());
    if (m_lowerPowCommas.empty()) {
        m_nTopPowComma = 0;
    } else {
        m_nTopPowComma = m_lowerPowCommas.back() + 1;
        m_lowerPowCommas.pop_back();
    }
    m_nLowerPowCommas = m_lowerPowCommas.size();
}

std::vector<std::size_t> NoteLog::PowCommas() const {
    std::vector<std::size_t> places = m_lowerPowCommas;
    if (m_nTopPowComma) places.push_back(m_nTopPowComma - 1);
    return places;
}

void NoteLog::RestorePowCommas(const std::vector<std::size_t>& places) {
    if (places.empty()) {
        m_nTopPowComma = 0;
        m_lowerPowCommas.clear();
        m_nLowerPowCommas = 0;
        return;
    }
    m_lowerPowCommas.assign(places.begin(), places.end() - 1);
    m_nLowerPowCommas = m_lowerPowCommas.size();
    m_nTopPowComma = places.back() + 1;
}

void NoteLog::DropHiddenErrors() {
    std::size_t kept = 0;
    for (std::size_t i = 0; i < m_nCount; ++i) {
        if (m_notes[i].kind == NoteKind::HiddenError) continue;
        if (kept != i) {
            m_texts[kept] = m_texts[i];
            const Note& note = m_notes[i];
            m_notes[kept] = Note{note.kind, note.at, std::string_view(m_texts[kept].subject, note.subject.size()),
                                 std::string_view(m_texts[kept].function, note.function.size())};
        }
        ++kept;
    }
    m_nCount = kept;
    m_nNotKept -= m_nHiddenNotKept;
    m_nHiddenNotKept = 0;
}

void NoteLog::Finish(std::string_view expression) {
    bool blankFree = expression.find(' ') == std::string_view::npos;
    for (std::size_t i = 0; i < m_nCount; ++i) {
        std::size_t at = m_notes[i].at;
        at = blankFree ? std::min(at, expression.size()) : GivenOffset(expression, at);
        m_notes[i].at =
            static_cast<std::uint32_t>(std::min<std::size_t>(at, std::numeric_limits<std::uint32_t>::max()));
    }
}
