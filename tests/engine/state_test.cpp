// Saving and restoring an engine's state: after a restore, whatever the
// lines in between did, the engine answers every line as an engine that
// never ran them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "evaluator.h"

namespace {
const std::vector<std::string> SetupLines = {"a=2", "f:=x*x+a", "fix=3", "deg", "(7+1", "k:=x+1"};
// Lines that show what lines carry: the listing, the status line, the last
// result, the stacks' leftovers, the functions and the message.
const std::vector<std::string> ProbeLines = {"$", "\xA7", "@", "f(3)", "k(1)", "+2", ")*3", "sin(90)", "x", "a"};

struct Answer {
    std::string text;
    bool failed;
    std::string message;
    double lastResult;
    bool operator==(const Answer&) const = default;
};

Answer Ask(Evaluator& engine, const std::string& line, const VariableTable* lent = nullptr) {
    std::string text(engine.Evaluate(line, lent));
    return {text, engine.LastLineFailed(), engine.Message(), engine.LastResult()};
}

void RunSetup(Evaluator& engine) {
    for (const std::string& line : SetupLines) engine.Evaluate(line);
}

void ExpectProbesAgree(Evaluator& restored, const std::string& after) {
    Evaluator fresh;
    RunSetup(fresh);
    for (const std::string& probe : ProbeLines) {
        Answer expected = Ask(fresh, probe);
        EXPECT_EQ(Ask(restored, probe), expected) << "after " << after << ", probe " << probe;
    }
}

// Each row changes some part of the state; the restore must undo it.
TEST(EngineState, ARestoreUndoesWhatALineChanged) {
    const std::vector<std::string> rows = {
        "a=5",      "a+=1", "b=1;c=2",     "g:=x+1", "f:=x", "f=3",  "hex", "rad",
        "fix=7",    "#",    "(1+2",        "1,2,3",  ")",    "y",    "0/0", "f(3)",
        "x=4;k(1)", "@*2",  "dec;fix(-1)", "?",      "pi=3", "e+=1", "3*(", "f(f(f(2)))",
    };
    for (const std::string& row : rows) {
        Evaluator engine;
        RunSetup(engine);
        EngineState state;
        engine.SaveState(state);
        engine.Evaluate(row);
        engine.RestoreState(state);
        ExpectProbesAgree(engine, row);
    }
}

TEST(EngineState, ManyRowsFromOneStateEachStartFromIt) {
    Evaluator engine;
    RunSetup(engine);
    EngineState state;
    engine.SaveState(state);
    VariableTable lent;
    double& r = lent.Set("r");
    for (int row = 0; row < 50; ++row) {
        r = row;
        Evaluator fresh;
        RunSetup(fresh);
        // Assigning a name writes the engine's own variable, which must not outlive the row.
        const std::string line = "a=a+r;f(r)";
        Answer expected = Ask(fresh, line, &lent);
        EXPECT_EQ(Ask(engine, line, &lent), expected) << row;
        engine.RestoreState(state);
    }
    EXPECT_EQ(Ask(engine, "a").text, "2.000");
    EXPECT_EQ(r, 49.0);
}

TEST(EngineState, SavingLeavesTheLastLinesNotes) {
    Evaluator engine;
    engine.Evaluate("1,2");
    engine.Evaluate("3,4");  // leaves 3 above the 1 of the line before
    std::vector<std::string> before;
    for (const Note& note : engine.Notes()) before.push_back(NoteText(note));
    EngineState state;
    engine.SaveState(state);
    std::vector<std::string> after;
    for (const Note& note : engine.Notes()) after.push_back(NoteText(note));
    EXPECT_EQ(after, before);
    EXPECT_FALSE(before.empty());
    EXPECT_EQ(Ask(engine, "+0").text, "3");  // the stack is as it was
}

// The quick path of a restore trusts change counts only for the state the
// tables were last copied from or to: another state, or this one saved
// again, must be copied in full.
TEST(EngineState, StatesTakenAtDifferentTimesStayApart) {
    Evaluator engine;
    engine.Evaluate("a=1");
    EngineState first;
    engine.SaveState(first);
    engine.Evaluate("a=2");
    EngineState second;
    engine.SaveState(second);
    engine.RestoreState(first);
    EXPECT_EQ(Ask(engine, "a").text, "1");
    engine.Evaluate("b=7");
    engine.RestoreState(second);
    EXPECT_EQ(Ask(engine, "a").text, "2");
    EXPECT_EQ(Ask(engine, "b").text, "0");

    Evaluator other;
    other.RestoreState(first);  // a state saved by another engine
    EXPECT_EQ(Ask(other, "a").text, "1");
    engine.Evaluate("a=3");
    engine.SaveState(first);  // the same state object, saved anew
    other.RestoreState(first);
    EXPECT_EQ(Ask(other, "a").text, "3");
}
}  // namespace

namespace {
// The notes too: a line after a restore is told what an earlier line left
// exactly as a line right after that earlier one is (a restore once left
// the operators an earlier line had pending above the stack's mark, so this
// line noted one of them as its own).
TEST(EngineState, NotesAfterARestoreAreThoseOfTheNextLine) {
    const std::string line = "cube(a)>=log(b)* pi<=b*=-2|deg;fak(c)+tan(c)^b";
    VariableTable lent;
    lent.Set("a") = 7.1433114331382654;
    lent.Set("b") = 2.6166071818949792;
    lent.Set("c") = -5.3803015262724578;
    Evaluator straight, restored;
    for (Evaluator* engine : {&straight, &restored}) {
        engine->Evaluate("f:=x/3");
        engine->Evaluate("fix=0");
    }
    EngineState state;
    restored.SaveState(state);
    restored.Evaluate("1+2;3*");
    restored.RestoreState(state);
    straight.Evaluate(line, &lent);
    restored.Evaluate(line, &lent);
    std::vector<std::string> expected, actual;
    for (const Note& note : straight.Notes()) expected.push_back(NoteText(note));
    for (const Note& note : restored.Notes()) actual.push_back(NoteText(note));
    EXPECT_EQ(actual, expected);
}

// Saving a state leaves the next line's notes as they were: the values an
// earlier line left are still the earlier line's.
TEST(EngineState, SavingLeavesTheNextLinesNotesAlone) {
    const std::vector<std::string> setup = {"2*", "d=4ttttttt"};
    const std::string line("chr\0\0\0\xfb", 7);
    Evaluator straight, saved;
    for (Evaluator* engine : {&straight, &saved}) {
        for (const std::string& s : setup) engine->Evaluate(s);
    }
    EngineState state;
    saved.SaveState(state);
    straight.Evaluate(line);
    saved.Evaluate(line);
    std::vector<std::string> expected, actual;
    for (const Note& note : straight.Notes()) expected.push_back(NoteText(note));
    for (const Note& note : saved.Notes()) actual.push_back(NoteText(note));
    EXPECT_EQ(actual, expected);
}
}  // namespace
