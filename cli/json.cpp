#include "json.h"

#include <charconv>
#include <cmath>

#include "latin1.h"
#include "messages.h"

namespace json {
namespace {

bool NeedsEscape(char c) {
    const auto byte = static_cast<unsigned char>(c);
    return byte < 0x20 || c == '"' || c == '\\';
}

void AppendEscape(std::string& out, char c) {
    switch (c) {
        case '"': out.append("\\\""); return;
        case '\\': out.append("\\\\"); return;
        case '\n': out.append("\\n"); return;
        case '\t': out.append("\\t"); return;
        case '\r': out.append("\\r"); return;
        case '\b': out.append("\\b"); return;
        case '\f': out.append("\\f"); return;
        default: break;
    }
    constexpr char Hex[] = "0123456789abcdef";
    const auto byte = static_cast<unsigned char>(c);
    out.append("\\u00");
    out.push_back(Hex[byte >> 4]);
    out.push_back(Hex[byte & 0x0F]);
}

void AppendNotes(std::string& out, std::span<const Note> notes, std::size_t notesNotKept) {
    out.append(",\"notes\":[");
    for (const Note& note : notes) {
        if (&note != notes.data()) out.push_back(',');
        out.append("{\"kind\":\"").append(NoteKindName(note.kind)).append("\",\"at\":");
        AppendCount(out, note.at);
        out.append(",\"text\":");
        AppendString(out, NoteText(note));
        out.push_back('}');
    }
    out.push_back(']');
    if (notesNotKept == 0) return;
    out.append(",\"notes_not_kept\":");
    AppendCount(out, notesNotKept);
}

}  // namespace

void AppendString(std::string& out, std::string_view latin1) {
    out.push_back('"');
    std::size_t runStart = 0;
    for (std::size_t i = 0; i < latin1.size(); ++i) {
        if (!NeedsEscape(latin1[i])) continue;
        latin1::AppendAsUtf8(out, latin1.substr(runStart, i - runStart));
        AppendEscape(out, latin1[i]);
        runStart = i + 1;
    }
    latin1::AppendAsUtf8(out, latin1.substr(runStart));
    out.push_back('"');
}

void AppendNumber(std::string& out, double value) {
    if (std::isnan(value)) {
        out.append("null");
        return;
    }
    if (std::isinf(value)) {
        out.append(value < 0 ? "-1e999" : "1e999");
        return;
    }
    char digits[32];
    const auto result = std::to_chars(digits, digits + sizeof digits, value);
    out.append(digits, result.ptr);
}

void AppendLine(std::string& out, std::string_view text, double value, bool error, std::string_view message,
                std::span<const Note> notes, std::size_t notesNotKept) {
    out.append("{\"text\":");
    AppendString(out, text);
    out.append(",\"value\":");
    AppendNumber(out, value);
    out.append(error ? ",\"error\":true" : ",\"error\":false");
    out.append(",\"message\":");
    AppendString(out, message);
    if (!notes.empty() || notesNotKept != 0) AppendNotes(out, notes, notesNotKept);
    out.append("}\n");
}

}  // namespace json
