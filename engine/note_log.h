// The notes of one line, as the machine records them: a fixed buffer of the
// first few and a count of the rest, with their subjects copied into storage
// of its own, so recording never allocates.
//
// The machine scans working lines (blanks removed, ")" appended; a ";"
// statement is a working line of its own), so a note is first placed in the
// blank-free text of the whole line, and mapped to the line as given only at
// the end, for a line that has notes. A note that arises inside a user
// function's body is placed at the call in the line, and names the function.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "evaluator.h"
#include "hot_path.h"

class NoteLog {
public:
    static constexpr std::size_t SubjectBytes = 96;   // longer subjects are cut there
    static constexpr std::size_t FunctionBytes = 32;  // so are function names

    NoteLog() = default;
    NoteLog(const NoteLog&) = delete;
    NoteLog& operator=(const NoteLog&) = delete;

    // At the start of each line; a clean line left nothing to clear.
    void Begin() {
        if (m_bAny) Clear();
    }
    bool Empty() const { return m_nCount == 0 && m_nNotKept == 0; }
    // Whether anything was recorded (or a statement placed) since Begin: a
    // single test for a clean line.
    bool Touched() const { return m_bAny; }
    // Walking a statement's text for a note costs up to its length, blanks
    // included. A line may walk until it has spent SourceBudget bytes, so
    // that no line of many calls or closes is slowed by more than that and
    // one walk of its longest statement. False when the budget is spent.
    static constexpr std::size_t SourceBudget = std::size_t{1} << 20;
    bool SpendSource(std::size_t bytes) {
        m_bAny = true;
        if (m_nSourceSpent >= SourceBudget) return false;
        m_nSourceSpent += bytes;
        return true;
    }
    // Off: nothing is recorded (for checking that results do not depend on it).
    void Keep(bool keep) { m_bKeep = keep; }

    // The statement being scanned: where its working line begins in the
    // blank-free line, and its scan position, which a note without a place
    // of its own takes; its text as given, and how many bytes the loop sees
    // in that text before it. Set for each statement; whoever starts a
    // nested one keeps the outer one and puts it back. The text is set once
    // for a line of one statement (ScanningLine), and each working line
    // sets only its scan position (ScanningAt); a body's working lines
    // leave their caller's text, which no note from a call reads.
    struct Where {
        const std::ptrdiff_t* pos = nullptr;
        std::ptrdiff_t base = 0;
        std::string_view source;
        std::ptrdiff_t sourceStart = 0;
    };
    // A statement's place of its own, rare (";"), marks the log touched, so
    // that the next line's Begin puts base and start back to 0, which
    // ScanningLine then need not store.
    void Scanning(const std::ptrdiff_t* pos, std::ptrdiff_t base, std::string_view source, std::ptrdiff_t start) {
        m_where = {pos, base, source, start};
        m_bAny = true;
    }
    void ScanningLine(std::string_view line) { m_where.source = line; }
    void ScanningAt(const std::ptrdiff_t* pos) { m_where.pos = pos; }
    Where Scanned() const { return m_where; }
    void Rescan(Where where) { m_where = where; }
    bool InCall() const { return m_nCalls != 0; }

    // An offset in the working line being scanned, in the blank-free line.
    std::ptrdiff_t InLine(std::ptrdiff_t offset) const { return m_where.base + offset; }

    // A user function's body: site is the call's place in the blank-free
    // line, which counts for the outermost call only. Leaving the outermost
    // call says whether notes arose in it, which PlaceCallNotes can then
    // move to a better site.
    void EnterCall(std::string_view function, std::ptrdiff_t site);
    bool LeaveCall() { return --m_nCalls == 0 && m_nCount > m_nCallFirstNote; }
    std::string_view OutermostCall() const { return {m_callNames[0].data(), m_callNameLengths[0]}; }
    void PlaceCallNotes(std::ptrdiff_t site) {
        for (std::size_t i = m_nCallFirstNote; i < m_nCount; ++i) m_notes[i].at = static_cast<std::uint32_t>(site);
    }

    // A note at the scan position (in a body: at the call), or at an offset
    // in the blank-free line.
    void Add(NoteKind kind, std::string_view subject = {}) {
        AddAt(kind, m_nCalls || !m_where.pos ? 0 : InLine(*m_where.pos), subject);
    }
    void AddAt(NoteKind kind, std::ptrdiff_t at, std::string_view subject);
    // With the value as its subject.
    void AddValue(NoteKind kind, double value);

    // A line that ends in an error shows that error; earlier hidden ones
    // are then no longer news.
    void DropHiddenErrors();
    // Maps the offsets to the line as given; expression is that line.
    void Finish(std::string_view expression);

    std::span<const Note> Notes() const { return {m_notes.data(), m_nCount}; }
    std::size_t NotKept() const { return m_nNotKept; }

    // The groups of pow on the operator stack that have had their first
    // comma, by pow's place there (its height in bytes, Stack::HeightInBytes):
    // pow takes two arguments, so only a later comma in its group begins an
    // extra one. They outlast the line, as the operator stack's entries do;
    // the machine tells when the stack's entries from a place up are gone
    // (OperatorsDroppedTo), pow's own when it is applied.
    bool PowHadComma(std::size_t place) const {
        return m_nTopPowComma > place && (m_nTopPowComma == place + 1 || FindPowComma(place));
    }
    void PowComma(std::size_t place) {
        if (m_nTopPowComma <= place) [[likely]]
            NewTopPowComma(place);
        else InsertPowComma(place);
    }
    // The same where pow's group is the innermost, right above pow: no pow
    // is above it, so none with a comma either.
    bool InnermostPowHadComma(std::size_t place) const { return m_nTopPowComma == place + 1; }
    void InnermostPowComma(std::size_t place) { NewTopPowComma(place); }
    void OperatorsDroppedTo(std::size_t place) {
        if (m_nTopPowComma > place) DropPowCommas(place);
    }
    // A saved state's, with its operator stack (state.cpp).
    std::vector<std::size_t> PowCommas() const;
    void RestorePowCommas(const std::vector<std::size_t>& places);

private:
    struct Texts {
        char subject[SubjectBytes];
        char function[FunctionBytes];
    };
    static constexpr std::size_t MaxCalls = Evaluator::MaxActiveCalls + 1;

    std::string_view Function() const;
    void Clear();

    std::array<Note, Evaluator::MaxNotes> m_notes{};
    std::array<Texts, Evaluator::MaxNotes> m_texts{};
    std::size_t m_nCount = 0;
    std::size_t m_nNotKept = 0;
    std::size_t m_nHiddenNotKept = 0;  // of m_nNotKept
    bool m_bKeep = true;
    bool m_bAny = false;  // a note was added, source bytes spent or a statement placed, since the last Clear
    std::size_t m_nSourceSpent = 0;

    Where m_where;

    // The calls active now, innermost last; the names cut to FunctionBytes.
    std::array<std::array<char, FunctionBytes>, MaxCalls> m_callNames{};
    std::array<std::uint8_t, MaxCalls> m_callNameLengths{};
    std::size_t m_nCalls = 0;
    std::ptrdiff_t m_nCallSite = 0;    // in the blank-free line
    std::size_t m_nCallFirstNote = 0;  // the first note of the outermost call

    // The first group's is kept in m_nTopPowComma, the rest go below it.
    void NewTopPowComma(std::size_t place) {
        if (m_nTopPowComma != 0) [[unlikely]]
            return KeepBelowTop(place);
        m_nTopPowComma = place + 1;
    }
    // Out of line: every early end of a statement, inlined into the loop,
    // asks OperatorsDroppedTo, so only its test belongs there.
    [[MINTOR_OUT_OF_LINE]] void DropPowCommas(std::size_t place) {
        if (m_nLowerPowCommas == 0) [[likely]]
            m_nTopPowComma = 0;
        else DropLowerPowCommas(place);
    }
    [[MINTOR_OUT_OF_LINE]] void KeepBelowTop(std::size_t place);
    [[MINTOR_OUT_OF_LINE]] bool FindPowComma(std::size_t place) const;
    [[MINTOR_OUT_OF_LINE]] void InsertPowComma(std::size_t place);
    [[MINTOR_OUT_OF_LINE]] void DropLowerPowCommas(std::size_t place);
    std::size_t m_nTopPowComma = 0;             // the highest place kept, plus one; 0: none
    std::size_t m_nLowerPowCommas = 0;          // m_lowerPowCommas.size()
    std::vector<std::size_t> m_lowerPowCommas;  // the others, lowest first
};
