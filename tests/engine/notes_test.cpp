// The notes beside what the case tables check: each kind's text, subject and
// function, the cut of long subjects, and the notes' lifetime. Which notes a
// line gives, and where, is in cases/notes.cases.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "evaluator.h"

namespace {
struct TextCase {
    std::vector<std::string> setup;  // lines evaluated first, on the same engine
    std::string line;
    std::string texts;  // NoteText of each note, joined by " | "
};

void PrintTo(const TextCase& c, std::ostream* out) { *out << c.line; }

std::string Texts(const Evaluator& engine) {
    std::string out;
    for (const Note& note : engine.Notes()) out += (out.empty() ? "" : " | ") + NoteText(note);
    return out;
}

class NoteTextTest : public testing::TestWithParam<TextCase> {};

TEST_P(NoteTextTest, SaysWhatHappened) {
    const TextCase& c = GetParam();
    Evaluator engine;
    for (const std::string& line : c.setup) engine.Evaluate(line);
    engine.Evaluate(c.line);
    EXPECT_EQ(Texts(engine), c.texts) << c.line;
}

const TextCase TextCases[] = {
    {{}, "2*", "missing operand: the largest double, 1.797693134862316e+308, was used"},
    {{}, "1,2", "1 value left for the next line"},
    {{}, "1,2,3", "2 values left for the next line"},
    {{}, "2*sqr(1+2)", "1 value and a pending '*' left for the next line"},
    {{"2*sqr(1+2)"}, "5", "the value 2, left by an earlier line, was used"},
    {{"0.25,1"}, "*2", "the value 0.25, left by an earlier line, was used"},
    {{}, "(1+2))*3", "')' closes no group"},
    {{}, "sin(1,2)", "sin takes one argument; the others are left on the stack | 1 value left for the next line"},
    {{}, "Pow(2,3,4)", "pow takes two arguments; the others are left on the stack | 1 value left for the next line"},
    {{}, "2pi", "no operator before 'pi': the operand before it is dropped | 1 value left for the next line"},
    {{}, "2(3)", "no operator before '(': the operand before it is dropped | 1 value left for the next line"},
    {{}, "a=1;b=c;d=2", "a statement before ';' failed: Syntax Error: var c"},
    {{"f:=x+y"}, "f(1)", "in f: Syntax Error: var y"},
    {{"f:=x*"}, "f(2)", "in f: missing operand: the largest double, 1.797693134862316e+308, was used"},
    {{"g:=x+y", "f:=g(x)"}, "f(1)", "in g: Syntax Error: var y"},
    {{}, "int(3e9)", "3000000000 is outside the 32-bit range; its integer wrapped to -1294967296"},
    {{}, "int(-1e10)", "-10000000000 is outside the 32-bit range; its integer wrapped to -1410065408"},
    {{}, "int(1e19)", "1e+19 is outside the 32-bit range; its integer became 0"},
    {{}, "int(2.5e9)", "2500000000 is outside the 32-bit range; its integer wrapped to -1794967296"},
    {{}, "hex;0x123456789", "4886718345 is outside the 32-bit range; its integer wrapped to 591751049"},
    // 0/-0 makes the fixed decimals a NaN, whose sign bit is the processor's.
    {{}, "fix/=-0", "nan is outside the 32-bit range; its integer became 0"},
    // pow's first comma is its group's own: nested groups keep theirs, a pow
    // left open keeps it into the next line, and a new pow where an applied
    // or a reset one was has not had one.
    {{},
     "pow(pow(1,2,3),4,5)",
     "pow takes two arguments; the others are left on the stack | pow takes two arguments; the others are left on "
     "the stack | 2 values left for the next line"},
    {{"pow(1,("}, "2,3)", "pow takes two arguments; the others are left on the stack | ')' closes no group"},
    {{}, "pow(1,2)*0+pow(3,4)", ""},
    {{"pow(1,(", "#"}, "pow(2,3)", ""},
};
INSTANTIATE_TEST_SUITE_P(Kinds, NoteTextTest, testing::ValuesIn(TextCases));

TEST(NoteKindNames, AreTheMachineNames) {
    const std::pair<NoteKind, const char*> names[] = {
        {NoteKind::MissingOperand, "missing-operand"},    {NoteKind::LeftOver, "left-over"},
        {NoteKind::EarlierLeftOver, "earlier-left-over"}, {NoteKind::UnmatchedClose, "unmatched-close"},
        {NoteKind::ExtraArgument, "extra-argument"},      {NoteKind::DroppedOperand, "dropped-operand"},
        {NoteKind::HiddenError, "hidden-error"},          {NoteKind::IntegerWrapped, "integer-wrapped"},
        {NoteKind::UnclosedGroup, "unclosed-group"},
    };
    for (const auto& [kind, name] : names) EXPECT_EQ(NoteKindName(kind), name);
}

TEST(Notes, NameTheFunctionTheyAroseIn) {
    Evaluator engine;
    engine.Evaluate("g:=x+y");
    engine.Evaluate("f:=g(x)");
    engine.Evaluate("1 + f(2)");
    ASSERT_EQ(engine.Notes().size(), 1u);
    const Note& note = engine.Notes()[0];
    EXPECT_EQ(note.kind, NoteKind::HiddenError);
    EXPECT_EQ(note.at, 4u);  // the call in the line, not the place in g's body
    EXPECT_EQ(note.subject, "Syntax Error: var y");
    EXPECT_EQ(note.function, "g");
}

TEST(Notes, CutLongSubjectsAndFunctionNames) {
    Evaluator engine;
    const std::string name(500, 'q');
    const std::string function(100, 'f');
    engine.Evaluate(function + ":=x+" + name);
    engine.Evaluate(function + "(1)");
    ASSERT_EQ(engine.Notes().size(), 1u);
    const Note& note = engine.Notes()[0];
    EXPECT_LT(note.subject.size(), 200u);
    EXPECT_EQ(note.subject.substr(0, 20), "Syntax Error: var qq");
    EXPECT_LT(note.function.size(), function.size());
    EXPECT_EQ(note.function, function.substr(0, note.function.size()));
}

TEST(Notes, BelongToTheLastLineOnly) {
    Evaluator engine;
    engine.Evaluate(std::string(20, ')'));
    EXPECT_EQ(engine.Notes().size(), Evaluator::MaxNotes);
    EXPECT_EQ(engine.NotesNotKept(), 20 - Evaluator::MaxNotes);
    engine.Evaluate("1+2");
    EXPECT_TRUE(engine.Notes().empty());
    EXPECT_EQ(engine.NotesNotKept(), 0u);
}

// A saved state carries the pow groups that have had their first comma, as
// it carries the operator stack they are on.
TEST(Notes, OfPowsFirstCommaComeBackWithASavedState) {
    Evaluator engine;
    engine.Evaluate("pow(1,(");
    EngineState state;
    engine.SaveState(state);
    engine.Evaluate("#");
    engine.Evaluate("pow(1,(");  // a pow of its own, at the same place, with its comma
    engine.Evaluate("1)");       // applied: its comma is forgotten
    engine.RestoreState(state);
    engine.Evaluate("2,3)");
    EXPECT_EQ(Texts(engine), "pow takes two arguments; the others are left on the stack | ')' closes no group");
}

TEST(Notes, OfAFailedLineKeepNoHiddenErrorsAndCountNone) {
    Evaluator engine;
    std::string line;
    for (int i = 0; i < 12; ++i) line += "b=c;";
    engine.Evaluate(line + "1");
    EXPECT_EQ(engine.Notes().size(), Evaluator::MaxNotes);
    EXPECT_EQ(engine.NotesNotKept(), 4u);
    engine.Evaluate(line + "y");  // the line's own error shows; the ones before it are no news
    ASSERT_EQ(engine.Notes().size(), 0u);
    EXPECT_EQ(engine.NotesNotKept(), 0u);
    EXPECT_TRUE(engine.LastLineFailed());
}
}  // namespace
