#include "line_check.h"

namespace {
// Texts up to this length are shown whole; longer ones (results can be
// megabytes) by this many bytes from each end.
constexpr std::size_t ShownWhole = 120;
constexpr std::size_t ShownEnd = 50;

std::string Escaped(std::string_view text) {
    constexpr char digits[] = "0123456789ABCDEF";
    std::string out = "\"";
    for (char byte : text) {
        const auto c = static_cast<unsigned char>(byte);
        if (c == '\n') out += "\\n";
        else if (c == '\t') out += "\\t";
        else if (c == '"' || c == '\\') out += {'\\', static_cast<char>(c)};
        else if (c < 0x20 || c >= 0x7F) out += {'\\', 'x', digits[c >> 4], digits[c & 15]};
        else out += static_cast<char>(c);
    }
    return out + "\"";
}

// The notes as a table writes them: KIND@OFFSET ... +N, or "-".
std::string NotesField(const Evaluator& engine) {
    std::string out;
    for (const Note& note : engine.Notes()) {
        if (!out.empty()) out += ' ';
        out.append(NoteKindName(note.kind)).append("@").append(std::to_string(note.at));
    }
    if (engine.NotesNotKept()) out += (out.empty() ? "+" : " +") + std::to_string(engine.NotesNotKept());
    return out.empty() ? "-" : out;
}

// Blanks between a table's notes are not significant.
std::string SingleSpaced(std::string_view text) {
    std::string out;
    for (char c : text) {
        if (c == ' ' && (out.empty() || out.back() == ' ')) continue;
        out += c;
    }
    if (!out.empty() && out.back() == ' ') out.pop_back();
    return out;
}

void AddClause(std::string& out, const std::string& clause) {
    if (!out.empty()) out += "; ";
    out += clause;
}
}  // namespace

std::string Shown(std::string_view text) {
    if (text.size() <= ShownWhole) return Escaped(text);
    return Escaped(text.substr(0, ShownEnd)) + "..." + Escaped(text.substr(text.size() - ShownEnd)) + " (" +
           std::to_string(text.size()) + " bytes)";
}

std::string Mismatch(const TableLine& row, const Evaluator& engine, std::string_view result) {
    std::string out;
    if (row.result && result != *row.result) AddClause(out, "result " + Shown(result) + ", want " + Shown(*row.result));
    if (row.checkFailed && engine.LastLineFailed() != row.failed) {
        AddClause(out, row.failed ? "the line did not fail" : "the line failed");
    }
    if (row.message && engine.Message() != *row.message) {
        AddClause(out, "message " + Shown(engine.Message()) + ", want " + Shown(*row.message));
    }
    if (row.notes) {
        std::string notes = NotesField(engine);
        if (notes != SingleSpaced(*row.notes)) AddClause(out, "notes " + notes + ", want " + SingleSpaced(*row.notes));
    }
    return out;
}
