#include "case_file.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <stdexcept>

namespace {
std::string Trim(const std::string& text) {
    std::size_t first = text.find_first_not_of(' ');
    if (first == std::string::npos) return {};
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    throw std::runtime_error("bad \\x escape");
}

EngineCase ParseCase(std::string line, int lineNumber) {
    line += ' ';  // an empty result may end the line right after its arrow
    EngineCase c;
    c.lineNumber = lineNumber;
    std::size_t arrow = line.find(" => ");
    std::size_t bang = line.find(" =! ");
    std::size_t split = std::min(arrow, bang);
    if (split == std::string::npos) throw std::runtime_error("no ' => ' or ' =! ' on line " + std::to_string(lineNumber));
    c.failed = split == bang;
    c.input = Unescape(Trim(line.substr(0, split)));
    std::string rest = line.substr(std::min(split + 4, line.size()));
    std::size_t message = rest.find(" ;; ");
    if (message != std::string::npos) {
        c.message = Unescape(Trim(rest.substr(message + 4)));
        rest = rest.substr(0, message);
    }
    c.result = Unescape(Trim(rest));
    return c;
}
}  // namespace

std::string Unescape(const std::string& text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\\' || i + 1 == text.size()) {
            out.push_back(text[i]);
            continue;
        }
        char c = text[++i];
        if (c == 's') out.push_back(' ');
        else if (c == 't') out.push_back('\t');
        else if (c == 'n') out.push_back('\n');
        else if (c == 'x' && i + 2 < text.size()) {
            out.push_back(static_cast<char>(HexDigit(text[i + 1]) * 16 + HexDigit(text[i + 2])));
            i += 2;
        } else out.push_back(c);
    }
    return out;
}

std::vector<CaseGroup> ReadCaseFile(const std::string& path) {
    std::ifstream in(path);
    if (!in) throw std::runtime_error("cannot open " + path);
    std::vector<CaseGroup> groups;
    std::string line;
    int lineNumber = 0;
    std::string file = std::filesystem::path(path).filename().string();
    while (std::getline(in, line)) {
        ++lineNumber;
        if (Trim(line).empty() || line.rfind("--", 0) == 0) continue;
        if (line.rfind("==", 0) == 0) {
            groups.push_back({file, Trim(line.substr(2)), {}});
            continue;
        }
        if (groups.empty()) throw std::runtime_error(path + ": a case before the first '== title'");
        try {
            groups.back().cases.push_back(ParseCase(line, lineNumber));
        } catch (const std::exception& e) {
            throw std::runtime_error(path + ": " + e.what());
        }
    }
    return groups;
}

std::vector<CaseGroup> ReadCaseDirectory(const std::string& directory) {
    std::vector<std::string> paths;
    for (const auto& entry : std::filesystem::directory_iterator(directory)) {
        if (entry.path().extension() == ".cases") paths.push_back(entry.path().string());
    }
    std::sort(paths.begin(), paths.end());
    std::vector<CaseGroup> groups;
    for (const auto& path : paths) {
        auto more = ReadCaseFile(path);
        groups.insert(groups.end(), more.begin(), more.end());
    }
    return groups;
}

void PrintTo(const CaseGroup& group, std::ostream* out) { *out << group.file << ": " << group.title; }
