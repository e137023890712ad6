// What the scan tells the line's notes: parentheses and commas as typed,
// operands with no operator between them, user-function calls, what a line
// leaves behind, and integers outside the 32-bit range. All of it runs on
// the rare steps; the digits and operators never reach it.
#include <algorithm>
#include <charconv>

#include "machine.h"
#include "note_source.h"

namespace {
// Deeper groups than this are not followed when a note asks where one is.
constexpr int FollowedDepth = 32;
}  // namespace

// The "(" still open just before offset until of the working line, the
// innermost one: false when there is none, or it is deeper than followed,
// or the line's budget for such walks is spent. Only a statement of the
// line itself is walked: a body's text can change while it runs, and the
// notes from it are placed at the call anyway.
bool Machine::InnermostOpen(std::ptrdiff_t until, OpenParen& open) {
    const NoteLog::Where where = m_notes.Scanned();
    if (m_notes.InCall() || !m_notes.SpendSource(where.source.size())) return false;
    OpenParen stack[FollowedDepth];
    int depth = 0;
    std::string_view name;
    SourceWalk walk(where.source, where.sourceStart);
    while (walk.Next() && walk.At() < until) {
        char c = walk.Byte();
        if (c == '(') {
            if (depth < FollowedDepth) stack[depth] = {walk.At(), name, 0};
            ++depth;
        } else if (c == ')') {
            if (depth > 0) --depth;
        } else if (c == ',' && depth > 0 && depth <= FollowedDepth) {
            ++stack[depth - 1].commas;
        }
        name = walk.InName() ? walk.Name() : std::string_view();
    }
    if (depth == 0 || depth > FollowedDepth) return false;
    open = stack[depth - 1];
    return true;
}

// Each ")" of the statement, up to offset until, that closes no group; in
// a body, where all are at the call, as many as the depth tells.
void Machine::NoteUnmatchedCloses(std::ptrdiff_t until, int count) {
    const NoteLog::Where where = m_notes.Scanned();
    if (m_notes.InCall() || !m_notes.SpendSource(where.source.size())) {
        for (int i = 0; i < count; ++i) m_notes.Add(NoteKind::UnmatchedClose, ")");
        return;
    }
    int depth = 0;
    SourceWalk walk(where.source, where.sourceStart);
    while (walk.Next() && walk.At() <= until) {
        if (walk.Byte() == '(') {
            ++depth;
        } else if (walk.Byte() == ')') {
            if (depth == 0) m_notes.AddAt(NoteKind::UnmatchedClose, m_notes.InLine(walk.At()), ")");
            else --depth;
        }
    }
}

// The height on the operator stack of the function whose group the scan is
// in: the entry under the group's marker, when it is a function's;
// NoGroupFunction otherwise. The operators pending in the group lie above
// the marker; a long run of them is not searched.
std::size_t Machine::GroupFunction() const {
    constexpr std::size_t Searched = 16;
    std::size_t floor = m_opStack.FloorHeight();
    std::size_t height = m_opStack.Height();
    for (std::size_t steps = 0; height > floor && steps < Searched; --height, ++steps) {
        if (m_opStack.At(height - 1) != op::Stop) continue;
        return height - 1 == floor ? NoGroupFunction : height - 2;
    }
    return NoGroupFunction;
}

// A comma in the group of a function that takes fewer arguments: the
// function takes its arguments from the end, so the first ones stay on the
// stack. A note at each comma that begins an extra argument; "pow"'s first
// comma is kept in the notes' log instead (PowComma).
void Machine::NoteComma(const Statement& statement) {
    // The commonest comma, pow's first right after its first argument: the
    // group's marker on top with pow under it, as GroupFunction would find.
    const std::size_t height = m_opStack.Height();
    const std::size_t powPlace = m_opStack.HeightInBytes() - 2 * sizeof(OpCode);
    if (m_opStack.Count() >= 2 && m_opStack.At(height - 1) == op::Stop && m_opStack.At(height - 2) == op::Pow &&
        !m_notes.InnermostPowHadComma(powPlace)) {
        m_notes.InnermostPowComma(powPlace);
        return;
    }
    NoteAnyComma(statement);
}

void Machine::NoteAnyComma(const Statement& statement) {
    const std::size_t at = GroupFunction();
    if (at == NoGroupFunction) return;
    const OpCode function = m_opStack.At(at);
    if (function == op::Pow && !m_notes.PowHadComma(at * sizeof(OpCode))) {
        m_notes.PowComma(at * sizeof(OpCode));
        return;
    }
    std::string_view name;
    OpenParen open;
    if (function == op::Call) {
        if (InnermostOpen(statement.pos, open)) name = open.name;
    } else {
        name = KeywordName(function);
        if (name.empty()) return;  // a plain group, or an operator's
    }
    m_notes.Add(NoteKind::ExtraArgument, name);
}

// A "(" the statement never closes: the ")" the line ends with closes it
// instead of the line's own group, so what waits outside it may never be
// applied ("sin(1+cos(0)" is 2). The innermost one is named.
void Machine::NoteUnclosedGroup(std::ptrdiff_t until) {
    OpenParen open;
    if (InnermostOpen(until + 1, open)) m_notes.AddAt(NoteKind::UnclosedGroup, m_notes.InLine(open.at), open.name);
}

void Machine::NoteDroppedOperand(std::ptrdiff_t at, std::string_view next) {
    m_notes.AddAt(NoteKind::DroppedOperand, m_notes.InLine(at), next);
}

// The notes from the body of a call in the line are placed at the ")" that
// applies it; when there are any, at its name instead, if the text holds
// that name before the "(" of the group that ")" closes.
void Machine::PlaceCallNotes() {
    const NoteLog::Where where = m_notes.Scanned();
    OpenParen open;
    std::string_view function = m_notes.OutermostCall();
    if (where.pos && InnermostOpen(*where.pos, open) && open.name == function) {
        m_notes.PlaceCallNotes(m_notes.InLine(open.at - static_cast<std::ptrdiff_t>(function.size())));
    }
}

// The operator nearest the top above height that the next line's ")" would
// apply, or 0. Bare group markers apply nothing: a mode word or a "(" left
// open leaves one, and the next line's result is the same with or without.
OpCode Machine::PendingOperatorAbove(std::size_t height) const {
    for (std::size_t h = m_opStack.Height(); h > height; --h) {
        OpCode code = m_opStack.At(h - 1);
        if (code != op::Stop) return code;
    }
    return 0;
}

// Values the line pushed and left, and an operator still pending, which
// the next line meets.
void Machine::NoteLeftOvers(std::size_t lineLength) {
    std::size_t values = m_valueStack.AboveMark();
    OpCode pending = m_opStack.AboveMark() > 0 ? PendingOperatorAbove(m_opStack.MarkHeight()) : 0;
    if (values == 0 && pending == 0) return;
    char subject[64];
    char* end = subject;
    if (values) {
        end = std::to_chars(subject, subject + 24, values).ptr;
        std::string_view unit = values == 1 ? " value" : " values";
        end = std::copy(unit.begin(), unit.end(), end);
        if (pending) end = std::copy_n(" and ", 5, end);
    }
    std::string_view function = pending ? KeywordName(pending) : std::string_view();
    if (pending > ' ' && pending < 0x7F) {
        end = std::copy_n("a pending '", 11, end);
        *end++ = static_cast<char>(pending);
        *end++ = '\'';
    } else if (!function.empty()) {
        end = std::copy_n("a pending ", 10, end);
        end = std::copy(function.begin(), function.end(), end);
    } else if (pending) {
        std::string_view text = "a pending operator";
        end = std::copy(text.begin(), text.end(), end);
    }
    m_notes.AddAt(NoteKind::LeftOver, static_cast<std::ptrdiff_t>(lineLength),
                  std::string_view(subject, static_cast<std::size_t>(end - subject)));
}

std::int32_t Machine::WrappedInteger(double value) {
    if (value != ValueStack::Missing) m_notes.AddValue(NoteKind::IntegerWrapped, value);
    return integer_rule::IntegerOf(value);
}
