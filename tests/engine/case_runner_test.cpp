// Runs every group of the case files on a fresh engine, line by line.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "evaluator.h"
#include "group_name.h"
#include "line_check.h"
#include "line_table.h"

namespace {
class CaseGroupTest : public testing::TestWithParam<TableGroup> {};

TEST_P(CaseGroupTest, LinesGiveTheirResults) {
    const TableGroup& group = GetParam();
    Evaluator engine;
    for (const TableLine& row : group.lines) {
        std::string_view result = engine.Evaluate(row.input);
        std::string mismatch = Mismatch(row, engine, result);
        EXPECT_TRUE(mismatch.empty()) << group.file << ":" << row.lineNumber << "  " << Shown(row.input) << ": "
                                      << mismatch;
    }
}

// Every file of the folder runs: one named other than *.cases, or one
// with no group, would be read by nobody.
TEST(CaseFiles, EachIsATableWithGroups) {
    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(MINTOR_CASES_DIR)) {
        std::string name = entry.path().filename().string();
        EXPECT_EQ(entry.path().extension(), ".cases") << name;
        std::vector<TableGroup> groups = ReadLineTable(entry.path().string());
        EXPECT_FALSE(groups.empty()) << name;
        for (const TableGroup& group : groups) EXPECT_FALSE(group.lines.empty()) << name << ": " << group.title;
        ++files;
    }
    EXPECT_GT(files, 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, CaseGroupTest, testing::ValuesIn(ReadLineTables(MINTOR_CASES_DIR, ".cases")),
                         GroupTestNamer());
}  // namespace
