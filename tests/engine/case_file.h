// Reading the engine's case files.
//
// A case file holds groups of lines, each group run on a fresh engine:
//   == title                  starts a group
//   -- text                   a comment
//   INPUT => RESULT           the line ends normally with RESULT
//   INPUT =! RESULT           the line's last statement ends in an error
//   ... ;; MESSAGE            and the engine's message is then MESSAGE
// Fields are trimmed; escapes: \s space, \t, \n, \\, \xHH any byte.
#pragma once

#include <optional>
#include <ostream>
#include <string>
#include <vector>

struct EngineCase {
    int lineNumber = 0;
    std::string input;
    std::string result;
    bool failed = false;
    std::optional<std::string> message;
};

struct CaseGroup {
    std::string file;
    std::string title;
    std::vector<EngineCase> cases;
};

std::string Unescape(const std::string& text);
std::vector<CaseGroup> ReadCaseFile(const std::string& path);
std::vector<CaseGroup> ReadCaseDirectory(const std::string& directory);

// Names a group in test output instead of dumping its bytes.
void PrintTo(const CaseGroup& group, std::ostream* out);
