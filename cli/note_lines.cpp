#include "note_lines.h"

#include <algorithm>

#include "count_text.h"

namespace {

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
