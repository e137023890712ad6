// What the scan tells the line's notes: parentheses and commas as typed,
// operands with no operator between them, user-function calls, what a line
// leaves behind, and integers outside the 32-bit range. All of it runs on
// the rare steps; the digits and operators never reach it.
#include <algorithm>
#include <charconv>

#include "machine.h"

namespace {
bool IsNameByte(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// The name typed right before the "(" at open, or empty.
std::string_view NameBefore(const char* text, std::ptrdiff_t open) {
    std::ptrdiff_t start = open;
    while (start > 0 && IsNameByte(text[start - 1])) --start;
    return {text + start, static_cast<std::size_t>(open - start)};
}
}  // namespace

void Machine::TrackOpen(const Line& line) {
    int level = m_shape.depth++;
    if (static_cast<unsigned>(level) >= Shape::Tracked) return;
    auto index = static_cast<std::size_t>(level);
    m_shape.function[index] = m_opStack.TopOr(op::Stop);
    m_shape.openAt[index] = line.pos;
    m_shape.commas[index] = 0;
}

// The statement's own depth fell below where it began; its final ")",
// which the working line appends, always does so.
void Machine::NoteClose(const Line& line) {
    if (line.pos + 1 < line.length) m_notes.Add(NoteKind::UnmatchedClose, ")");
}

// A comma in the group of a function that takes fewer arguments: the
// function takes its arguments from the end, so the first ones stay on the
// stack. One note per group, at the comma that begins the first extra one.
void Machine::NoteComma(const Line& line) {
    int level = m_shape.depth - 1;
    if (level < m_shape.baseDepth || level >= Shape::Tracked) return;
    auto index = static_cast<std::size_t>(level);
    int arity = ArityOf(m_shape.function[index]);
    if (arity == 0 || m_shape.commas[index] > arity) return;
    if (++m_shape.commas[index] != arity) return;
    std::string_view name = NameBefore(line.text, m_shape.openAt[index]);
    m_notes.Add(NoteKind::ExtraArgument, name.empty() ? KeywordName(m_shape.function[index]) : name);
}

void Machine::NoteDroppedOperand(std::ptrdiff_t at, std::string_view next) {
    m_notes.AddAt(NoteKind::DroppedOperand, m_notes.InLine(at), next);
}

// Where the call to function being applied now begins: its name before the
// "(" of the group just closed, when that is what the text holds there;
// otherwise the scan position.
std::ptrdiff_t Machine::CallSite(std::string_view function) const {
    const Line& line = *m_pLine;
    int level = m_shape.depth;
    if (level >= 0 && level < Shape::Tracked) {
        auto index = static_cast<std::size_t>(level);
        std::ptrdiff_t open = m_shape.openAt[index];
        if (m_shape.function[index] == op::Call && open < line.length &&
            NameBefore(line.text, open) == function) {
            return m_notes.InLine(open - static_cast<std::ptrdiff_t>(function.size()));
        }
    }
    return m_notes.InLine(line.pos);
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
void Machine::NoteLeftOvers(std::size_t opsAtStart, std::size_t lineLength) {
    std::size_t values = m_valueStack.AboveMark();
    OpCode pending = m_opStack.Height() > opsAtStart ? PendingOperatorAbove(opsAtStart) : 0;
    if (values == 0 && pending == 0) return;
    char subject[64];
    char* end = subject;
    if (values) {
        end = std::to_chars(subject, subject + 24, values).ptr;
        std::string_view unit = values == 1 ? " value" : " values";
        end = std::copy(unit.begin(), unit.end(), end);
        if (pending) end = std::copy_n(" and ", 5, end);
    }
    if (pending > ' ' && pending < 0x7F) {
        end = std::copy_n("a pending '", 11, end);
        *end++ = static_cast<char>(pending);
        *end++ = '\'';
    } else if (pending) {
        std::string_view text = "a pending operator";
        end = std::copy(text.begin(), text.end(), end);
    }
    m_notes.AddAt(NoteKind::LeftOver, static_cast<std::ptrdiff_t>(lineLength),
                  std::string_view(subject, static_cast<std::size_t>(end - subject)));
}

// IntegerOf, with a note when the value's whole part does not fit below
// limit (SignedLimit, or 2^32 for a bit pattern), so the integer is not it.
// The missing value has a note of its own already.
std::int32_t Machine::NotedInteger(double value, double limit) {
    if (!(value > -SignedLimit - 1.0 && value < limit) && value != ValueStack::Missing) {
        m_notes.AddValue(NoteKind::IntegerWrapped, value);
    }
    return IntegerOf(value);
}
