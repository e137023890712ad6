#include "messages.h"

#include <algorithm>

namespace {

// Code points are written as in Unicode charts: at least four hex digits.
void AppendCodePoint(std::string& out, std::uint32_t codePoint) {
    constexpr int MinimumDigits = 4;
    constexpr int Hex = 16;
    char digits[8];
    const auto end = std::to_chars(digits, digits + sizeof digits, codePoint, Hex).ptr;
    out.append("U+");
    out.append(static_cast<std::size_t>(std::max<std::ptrdiff_t>(0, MinimumDigits - (end - digits))), '0');
    for (const char* c = digits; c != end; ++c) out.push_back(static_cast<char>(*c >= 'a' ? *c - 'a' + 'A' : *c));
}

void AppendByte(std::string& out, unsigned char byte) {
    constexpr char Hex[] = "0123456789ABCDEF";
    out.append("0x");
    out.push_back(Hex[byte >> 4]);
    out.push_back(Hex[byte & 0x0F]);
}

void AppendText(std::string& out, const Calculator& calculator, const Note& note) {
    calculator.AppendText(out, NoteText(note));
}

// The engine keeps the first few notes of a line; the rest are counted.
void AppendNotKept(std::string& out, std::size_t count) {
    out.append("and ");
    AppendCount(out, count);
    out.append(count == 1 ? " more note" : " more notes");
}

// Blanks as wide as the line up to at: the terminal shows each Latin-1
// character in one column, and a tab is copied so that it lines up as the
// tab above does.
void AppendIndent(std::string& out, std::string_view line, std::uint32_t at) {
    for (const char c : line.substr(0, std::min<std::size_t>(at, line.size()))) out.push_back(c == '\t' ? '\t' : ' ');
}

}  // namespace

// "FILE:LINE" of a line read from a file; false, with nothing written, for
// a line of the command line or the prompt, which has no place.
bool LineOrigin::AppendPlace(std::string& out) const {
    if (m_sFile.empty()) return false;
    out.append(m_sFile).push_back(':');
    AppendCount(out, m_nLine);
    return true;
}

void LineOrigin::AppendPrefix(std::string& out) const {
    const bool placed = AppendPlace(out);
    out.append(placed ? ": " : "mintor: ");
}

void LineOrigin::AppendNotePrefix(std::string& out, std::uint32_t at) const {
    if (!AppendPlace(out)) {
        out.append("mintor: note: ");
        return;
    }
    out.push_back(':');
    AppendCount(out, std::size_t{at} + 1);
    out.append(": note: ");
}

void AppendRejectionNote(std::string& out, std::string_view prefix, const latin1::Rejection& rejected) {
    switch (rejected.kind) {
        case latin1::Rejection::Kind::None: return;
        case latin1::Rejection::Kind::NoLatin1Form:
            out.append(prefix).append("\"").append(rejected.bytes).append("\" (");
            AppendCodePoint(out, rejected.codePoint);
            out.append(") has no Latin-1 form\n");
            return;
        case latin1::Rejection::Kind::Malformed:
            out.append(prefix).append("byte ");
            AppendByte(out, static_cast<unsigned char>(rejected.bytes.front()));
            out.append(" is not valid UTF-8\n");
            return;
    }
}

void AppendErrorLine(std::string& out, const LineOrigin& origin, const Calculator& calculator,
                     std::string_view message) {
    origin.AppendPrefix(out);
    calculator.AppendText(out, message);
    out.push_back('\n');
}

void AppendNoteLines(std::string& out, const LineOrigin& origin, const Calculator& calculator,
                     const LineResult& result) {
    for (const Note& note : result.notes) {
        origin.AppendNotePrefix(out, note.at);
        AppendText(out, calculator, note);
        out.push_back('\n');
    }
    if (result.notesNotKept == 0) return;
    origin.AppendPrefix(out);
    out.append("note: ");
    AppendNotKept(out, result.notesNotKept);
    out.push_back('\n');
}

void AppendCaretNotes(std::string& out, std::size_t promptWidth, const Calculator& calculator,
                      const LineResult& result) {
    for (const Note& note : result.notes) {
        out.append(promptWidth, ' ');
        AppendIndent(out, result.input, note.at);
        out.append("^ note: ");
        AppendText(out, calculator, note);
        out.push_back('\n');
    }
    if (result.notesNotKept == 0) return;
    out.append(promptWidth, ' ').append("note: ");
    AppendNotKept(out, result.notesNotKept);
    out.push_back('\n');
}
