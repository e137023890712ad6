// The hostile lines, run against the engine library.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "byte_sweep.h"
#include "evaluator.h"
#include "line_table.h"

namespace {
const std::string TableDir = MINTOR_HOSTILE_DIR;

// Results can be megabytes long; a failure shows their ends and length.
std::string Shown(std::string_view text) {
    if (text.size() <= 120) return "\"" + std::string(text) + "\"";
    return "\"" + std::string(text.substr(0, 50)) + "..." + std::string(text.substr(text.size() - 50)) + "\" (" +
           std::to_string(text.size()) + " bytes)";
}

// Holds for every line: a failed line answers its message or "0", and no
// other line answers an error text.
void ExpectConsistent(const Evaluator& engine, std::string_view result) {
    if (engine.LastLineFailed()) {
        EXPECT_TRUE(result == engine.Message() || result == "0") << "failed line answers " << Shown(result);
    } else {
        EXPECT_NE(result.substr(0, 14), "Syntax Error: ") << "line that did not fail answers " << Shown(result);
    }
}

void RunGroup(const TableGroup& group) {
    if (!group.skipReason.empty()) GTEST_SKIP() << group.skipReason;
    Evaluator engine;
    for (const TableLine& line : group.lines) {
        SCOPED_TRACE("table line " + std::to_string(line.lineNumber) + ", input " + Shown(line.input));
        std::string_view result = engine.Evaluate(line.input);
        if (line.result) {
            EXPECT_TRUE(result == *line.result) << "got " << Shown(result) << ", want " << Shown(*line.result);
        }
        if (line.checkFailed) {
            EXPECT_EQ(engine.LastLineFailed(), line.failed);
        }
        if (line.message) {
            EXPECT_TRUE(engine.Message() == *line.message) << "message " << Shown(engine.Message());
        }
        ExpectConsistent(engine, result);
    }
}

// "a 10 MB line" becomes "a_10_MB_line".
std::string TestName(const TableGroup& group) {
    std::string name;
    for (char c : group.title) {
        bool keep = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
        if (keep) name.push_back(c);
        else if (!name.empty() && name.back() != '_') name.push_back('_');
    }
    while (!name.empty() && name.back() == '_') name.pop_back();
    return name;
}

class HostileTable : public testing::TestWithParam<TableGroup> {};

TEST_P(HostileTable, EveryLineEndsWithItsResult) { RunGroup(GetParam()); }

INSTANTIATE_TEST_SUITE_P(Lines, HostileTable, testing::ValuesIn(ReadLineTable(TableDir + "/hostile.lines")),
                         [](const testing::TestParamInfo<TableGroup>& param) { return TestName(param.param); });

TEST(EveryByte, AloneOnAResetEngine) { RunGroup(EveryByteAlone(ReadLineTable(TableDir + "/bytes.lines").at(0))); }

TEST(EveryByte, AfterEachOperatorWithLeftoversPilingUp) { RunGroup(EveryByteAfterEachOperator()); }
}  // namespace
