#include "line_table.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <stdexcept>

namespace {
constexpr std::string_view AnyResult = "<any>";

std::string_view Trim(std::string_view text) {
    std::size_t first = text.find_first_not_of(' ');
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    throw std::runtime_error("bad \\x escape");
}

char Escaped(std::string_view text, std::size_t& pos) {
    if (pos + 1 >= text.size()) throw std::runtime_error("a lone \\ at the end");
    char c = text[++pos];
    if (c == 's') return ' ';
    if (c == 't') return '\t';
    if (c == 'n') return '\n';
    if (c == 'x') {
        if (pos + 2 >= text.size()) throw std::runtime_error("a short \\x escape");
        pos += 2;
        return static_cast<char>(HexDigit(text[pos - 1]) * 16 + HexDigit(text[pos]));
    }
    return c;
}

// Reads text from pos up to an unescaped "}" (when inRepeat) or the end.
std::string ExpandFrom(std::string_view text, std::size_t& pos, bool inRepeat) {
    std::string out;
    for (; pos < text.size(); ++pos) {
        char c = text[pos];
        if (c == '\\') {
            out.push_back(Escaped(text, pos));
        } else if (c == '}' && inRepeat) {
            return out;
        } else if (c == '{') {
            std::size_t colon = text.find(':', pos);
            if (colon == std::string_view::npos) throw std::runtime_error("a { without N:");
            std::size_t count = std::stoul(std::string(text.substr(pos + 1, colon - pos - 1)));
            pos = colon + 1;
            std::string unit = ExpandFrom(text, pos, true);
            if (pos >= text.size()) throw std::runtime_error("a { without its }");
            out.reserve(out.size() + unit.size() * count);
            for (std::size_t i = 0; i < count; ++i) out.append(unit);
        } else {
            out.push_back(c);
        }
    }
    if (inRepeat) throw std::runtime_error("a { without its }");
    return out;
}

TableLine ParseLine(std::string line, int lineNumber) {
    line += ' ';  // an empty result may end the line right after its arrow
    TableLine parsed;
    parsed.lineNumber = lineNumber;
    std::size_t split = std::min(line.find(" => "), line.find(" =! "));
    if (split == std::string::npos) throw std::runtime_error("no ' => ' or ' =! '");
    parsed.failed = line.compare(split, 4, " =! ") == 0;
    parsed.input = ExpandField(Trim(std::string_view(line).substr(0, split)));
    std::string_view rest = std::string_view(line).substr(split + 4);
    std::size_t notes = rest.find(" ## ");
    if (notes != std::string_view::npos) {
        parsed.notes = std::string(Trim(rest.substr(notes + 4)));
        rest = rest.substr(0, notes);
    }
    std::size_t message = rest.find(" ;; ");
    if (message != std::string_view::npos) {
        parsed.message = ExpandField(Trim(rest.substr(message + 4)));
        rest = rest.substr(0, message);
    }
    if (Trim(rest) != AnyResult) parsed.result = ExpandField(Trim(rest));
    return parsed;
}
}  // namespace

std::string ExpandField(std::string_view text) {
    std::size_t pos = 0;
    return ExpandFrom(text, pos, false);
}

std::vector<TableGroup> ReadLineTable(const std::string& path) {
    std::ifstream in(path);
    if (!in) throw std::runtime_error("cannot open " + path);
    std::vector<TableGroup> groups;
    std::string line;
    int lineNumber = 0;
    const std::string file = std::filesystem::path(path).filename().string();
    while (std::getline(in, line)) {
        ++lineNumber;
        if (Trim(line).empty() || line.rfind("--", 0) == 0) continue;
        if (line.rfind("==", 0) == 0) {
            groups.push_back({file, std::string(Trim(std::string_view(line).substr(2))), {}});
            continue;
        }
        if (groups.empty()) throw std::runtime_error(path + ": a line before the first '== title'");
        try {
            groups.back().lines.push_back(ParseLine(line, lineNumber));
        } catch (const std::exception& e) {
            throw std::runtime_error(path + ":" + std::to_string(lineNumber) + ": " + e.what());
        }
    }
    return groups;
}

std::vector<TableGroup> ReadLineTables(const std::string& directory, const std::string& extension) {
    std::vector<std::string> paths;
    for (const auto& entry : std::filesystem::directory_iterator(directory)) {
        if (entry.path().extension() == extension) paths.push_back(entry.path().string());
    }
    std::sort(paths.begin(), paths.end());
    std::vector<TableGroup> groups;
    for (const auto& path : paths) {
        std::vector<TableGroup> more = ReadLineTable(path);
        groups.insert(groups.end(), more.begin(), more.end());
    }
    return groups;
}

void PrintTo(const TableGroup& group, std::ostream* out) { *out << group.file << ": " << group.title; }
