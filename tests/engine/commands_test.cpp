// The help command inside a line, checked against the text the engine
// itself gives for "?" alone, so that the help text is written out once:
// in the case table commands.cases, which the Windows builds also run.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "evaluator.h"

namespace {
// A line and what it gives; Help stands for the help text.
struct Step {
    std::string_view line;
    std::string_view result;
    bool failed = false;
};
constexpr std::string_view Help = "<help>";

struct Group {
    std::string_view title;
    std::vector<Step> steps;
};

// Each group runs on a new engine.
const std::vector<Group> CommandGroups = {
    {"a command in the middle of a line keeps the values before it", {{"1+?", Help}, {"@", "0"}, {"+0", "1"}}},
    {"the help as the last statement", {{"2;?", Help}, {"@", "2"}}},
    {"the help in an earlier statement is dropped", {{"?;2", "2"}, {"@", "2"}}},
    {"nothing after the help is read", {{"1+2?3", Help}, {"+0", "2"}}},
    {"the help inside groups and a call", {{"(1+(?", Help}, {"sin(?)", Help}, {"@", "0"}}},
    {"the help drops a pending assignment", {{"a=5?", Help}, {"a", "0", true}}},
};

TEST(Commands, TheHelpInsideALineGivesTheEnginesHelpText) {
    const std::string help(Evaluator().Evaluate("?"));
    for (const Group& group : CommandGroups) {
        Evaluator engine;
        for (const Step& step : group.steps) {
            const std::string_view expected = step.result == Help ? std::string_view(help) : step.result;
            EXPECT_EQ(engine.Evaluate(step.line), expected) << group.title << ": " << step.line;
            EXPECT_EQ(engine.LastLineFailed(), step.failed) << group.title << ": " << step.line;
        }
    }
}
}  // namespace
