// Reading the hostile-line tables (hostile.lines, bytes.lines).
//
// A table holds groups of lines, each group run on a new engine:
//   == title                  starts a group
//   -- text                   a comment
//   !! skip: reason           skips the group, saying why
//   INPUT => RESULT           the line ends normally with RESULT
//   INPUT =! RESULT           the line's last statement ends in an error
//   ... ;; MESSAGE            and the engine's message is then MESSAGE
// A RESULT of <any> checks only that the line ends. Fields are trimmed;
// {N:TEXT} is TEXT repeated N times and may nest; escapes: \s space, \t,
// \n, \\, \{, \}, \xHH any byte.
#pragma once

#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

struct HostileLine {
    int lineNumber = 0;
    std::string input;
    std::optional<std::string> result;  // none: any result
    bool failed = false;
    bool checkFailed = true;  // false: the line may fail or not
    std::optional<std::string> message;
};

struct HostileGroup {
    std::string title;
    std::string skipReason;
    std::vector<HostileLine> lines;
};

// Expands the repeats and escapes of one field.
std::string ExpandField(std::string_view text);
std::vector<HostileGroup> ReadHostileTable(const std::string& path);

// Names a group in test output instead of dumping its bytes.
void PrintTo(const HostileGroup& group, std::ostream* out);
