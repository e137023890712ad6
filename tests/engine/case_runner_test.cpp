// Runs every group of the case files on a fresh engine, line by line.
#include <gtest/gtest.h>

#include <cctype>

#include "line_table.h"
#include "evaluator.h"

namespace {
std::vector<TableGroup> AllGroups() { return ReadLineTables(MINTOR_CASES_DIR, ".cases"); }

// Shows bytes that a terminal would hide or garble.
std::string Visible(const std::string& text) {
    std::string out;
    for (unsigned char c : text) {
        if (c == '\n') out += "\\n";
        else if (c == '\t') out += "\\t";
        else if (c < 0x20 || c >= 0x7F) {
            const char* digits = "0123456789ABCDEF";
            out += "\\x";
            out += digits[c >> 4];
            out += digits[c & 15];
        } else out += static_cast<char>(c);
    }
    return out;
}

class CaseGroupTest : public testing::TestWithParam<TableGroup> {};

TEST_P(CaseGroupTest, LinesGiveTheirResults) {
    const TableGroup& group = GetParam();
    if (!group.skipReason.empty()) GTEST_SKIP() << group.skipReason;
    Evaluator engine;
    for (const TableLine& c : group.lines) {
        SCOPED_TRACE(group.file + ":" + std::to_string(c.lineNumber) + "  " + Visible(c.input));
        std::string result(engine.Evaluate(c.input));
        if (c.result) {
            EXPECT_EQ(Visible(result), Visible(*c.result));
        }
        if (c.checkFailed) {
            EXPECT_EQ(engine.LastLineFailed(), c.failed) << "whether the line ended in an error";
        }
        if (c.message) {
            EXPECT_EQ(Visible(engine.Message()), Visible(*c.message));
        }
    }
}

std::string GroupName(const testing::TestParamInfo<TableGroup>& info) {
    std::string name = info.param.file.substr(0, info.param.file.find('.')) + "_" + info.param.title;
    for (char& c : name) {
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
    }
    return name + "_" + std::to_string(info.index);
}

INSTANTIATE_TEST_SUITE_P(Cases, CaseGroupTest, testing::ValuesIn(AllGroups()), GroupName);
}  // namespace
