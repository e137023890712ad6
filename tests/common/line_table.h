// Reading the tables of lines the tests run: the engine's case files
// (tests/engine/cases/*.cases) and the hostile lines (tests/hostile/*.lines).
//
// A table holds groups of lines, each group run on a new engine:
//   == title                  starts a group
//   -- text                   a comment
//   INPUT => RESULT           the line ends normally with RESULT
//   INPUT =! RESULT           the line's last statement ends in an error
//   ... ;; MESSAGE            and the engine's message is then MESSAGE
//   ... ## NOTES              and the line's notes are NOTES: each as
//                             KIND@OFFSET (its machine name and byte offset
//                             in the input), in order, separated by blanks,
//                             then +N when N more were not kept; "-" for none
// A RESULT of <any> checks only that the line ends. Fields are trimmed;
// {N:TEXT} is TEXT repeated N times and may nest; escapes: \s space, \t,
// \n, \\, \{, \}, \xHH any byte.
#pragma once

#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

struct TableLine {
    int lineNumber = 0;
    std::string input;
    std::optional<std::string> result;  // none: any result
    bool failed = false;
    bool checkFailed = true;  // false: the line may fail or not
    std::optional<std::string> message;
    std::optional<std::string> notes = std::nullopt;  // none: not checked
};

struct TableGroup {
    std::string file;  // the table's file name
    std::string title;
    std::vector<TableLine> lines;
};

// Expands the repeats and escapes of one field.
std::string ExpandField(std::string_view text);
std::vector<TableGroup> ReadLineTable(const std::string& path);
// Every table in a directory whose name ends in extension, in name order.
std::vector<TableGroup> ReadLineTables(const std::string& directory, const std::string& extension);

// Names a group in test output instead of dumping its bytes.
void PrintTo(const TableGroup& group, std::ostream* out);
