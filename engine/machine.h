// The machine behind the engine's API: one left-to-right pass over a line
// of text, with an operator stack and a value stack, and no tokenizer or
// syntax tree.
//
// Strings are Latin-1 byte strings. Nothing here throws: every outcome of a
// line, errors included, is its result text.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "evaluator.h"
#include "hot_path.h"
#include "integer_rule.h"
#include "line_state.h"
#include "modes.h"
#include "name_table.h"
#include "note_log.h"
#include "opcode.h"
#include "outcome.h"
#include "operator_table.h"
#include "recorder.h"
#include "value_rules.h"
#include "stack.h"
#include "value_stack.h"

using VariableNames = NameTable<double>;
class Recorder;

class Machine {
public:
    Machine();
    Machine(const Machine&) = delete;
    Machine& operator=(const Machine&) = delete;

    using NameKind = Evaluator::NameKind;

    // What the API promises, done here (see evaluator.h). Kept a function
    // of its own, as the interface's one call: the instruction counts
    // (bench/count-instructions.sh) are taken inside it.
    [[MINTOR_OUT_OF_LINE]] std::string_view Evaluate(std::string_view expression, const VariableNames* outerVariables);
    // Evaluator::EvaluateNumber (numbers.cpp).
    bool EvaluateNumber(std::string_view expression, const VariableNames* outerVariables, double& number,
                        std::string_view& text);
    bool LastLineFailed() const { return m_outcome.HasFailed(); }
    double LastResult() const { return m_outcome.LastResult(); }
    std::span<const Note> Notes() const { return m_notes.Notes(); }
    std::size_t NotesNotKept() const { return m_notes.NotKept(); }
    // Off: no notes are recorded; results are the same either way.
    void KeepNotes(bool keep) { m_notes.Keep(keep); }
    const std::string& Message() const { return m_outcome.Message(); }
    std::string_view Reset();
    void SaveState(MachineState& state);
    void RestoreState(const MachineState& state);
    void ForEachName(const std::function<void(std::string_view name, NameKind kind)>& visit) const;
    // While set, the machine tells the recorder of every value operation
    // before it performs it (recorder.h); null for every other line.
    void RecordTo(Recorder* recorder) { m_pRecorder = recorder; }
    // What the recorder reads as it is told: the state the operation it is
    // told of starts from.
    const Modes& CurrentModes() const { return m_modes; }
    const Outcome& CurrentOutcome() const { return m_outcome; }
    const ValueStack& Values() const { return m_valueStack; }
    const VariableNames& Variables() const { return m_variables; }
    const VariableNames* OuterVariables() const { return m_pOuterVariables; }
    // The name an assignment or a call is pending for.
    std::string_view PendingName() const { return PeekName(); }

private:
    // The statement being scanned: its working line, a private copy with the
    // blanks removed and ")" appended. Each step leaves pos on the last
    // character it used, and the loop moves on by one.
    //
    // The working line is rewritten in one way only: the last character of an
    // operand, already read, becomes ")" and is read again next. That ")"
    // applies the operators waiting in the group at once, so a pending
    // product or quotient, or a unary minus, takes its operand before what
    // follows. The character lies behind the scan and is never read as it
    // was again, so changing it there is safe.
    struct Statement {
        char* text;
        std::ptrdiff_t length;
        std::ptrdiff_t pos;

        void RereadAsClose(std::ptrdiff_t at) {
            text[at] = ')';
            pos = at - 1;  // the loop's step lands on it
        }
    };
    // A ")" made by RereadAsClose closes no parenthesis of the text, so the
    // notes' count of parentheses counts one more for it.
    void RereadAsClose(Statement& statement, std::ptrdiff_t at) {
        statement.RereadAsClose(at);
        m_parens.Open();
    }
    enum class Step { Next, End };  // End: the statement is over and m_outcome holds its text
    // Whether a statement is a user function's body, whose aborted
    // statement goes on ending through the caller, or the line's own.
    enum class Scope { Line, Body };

    // loop (loop.cpp)
    // Recording: the value operations are told to m_pRecorder. The steps a
    // line's value operations take are compiled once with the recorder's
    // hooks and once without, so that a line that is not recorded pays
    // nothing for them.
    template <bool Recording>
    void EvaluateStatements(std::string_view expression, const VariableNames* outerVariables, Scope scope);
    // EvaluateStatements for a nested text (a statement before ";", a body),
    // recorded when the line is.
    [[MINTOR_OUT_OF_LINE]] void EvaluateNested(std::string_view expression, const VariableNames* outerVariables,
                                               Scope scope);
    [[MINTOR_OUT_OF_LINE, gnu::cold]] void EvaluateRecorded(std::string_view expression,
                                                            const VariableNames* outerVariables);
    bool PrepareWorkingText(std::string& buffer, std::string_view expression);
    [[MINTOR_OUT_OF_LINE]] std::size_t RunStatementsBefore(const std::string& buffer);
    // The per-character pass and its steps, all part of EvaluateStatements
    // (hot_path.h); each of the loop's two builds has its own copy.
    template <bool Recording>
    [[MINTOR_INLINE_STEP]] Step Scan(char* text, std::ptrdiff_t length, Statement& statement);
    template <bool Recording>
    [[MINTOR_INLINE_STEP]] Step Dispatch(Statement& statement, unsigned char c);
    [[MINTOR_INLINE_STEP]] void StepOperator(Statement& statement, unsigned char c);
    [[MINTOR_INLINE_STEP]] void StepNumber(Statement& statement);
    [[MINTOR_INLINE_STEP]] void StepOperatorAfterNumber(Statement& statement, unsigned& stepsToCheck);
    void RemoveFunctionOfPendingAssignment();
    bool StacksTooHigh() const;

    void ScanNumber(Statement& statement);
    // Asked after every step that ends in no operand.
    [[MINTOR_INLINE_STEP]] void ApplyPrecedence(Statement& statement);

    // operators (operators.cpp)
    template <bool Recording>
    Step ReduceGroup();  // reduction.h, inlined into the loop
    template <bool Recording>
    Step ApplyOperator(OpCode code);
    // Out of line: ApplyOperator takes the unary minus itself, so the
    // commonest operators save no registers for these.
    template <bool Recording>
    [[MINTOR_OUT_OF_LINE]] Step ApplyUnchained(OpCode code);
    template <bool Recording>
    [[MINTOR_INLINE_STEP]] void ApplyChained(operators::Traits traits, OpCode below);
    // The loop's own steps, each inlined into both builds of the loop.
    template <bool Recording>
    [[MINTOR_INLINE_STEP]] bool OpenGroup();
    template <bool Recording>
    [[MINTOR_INLINE_STEP]] Step HandleEquals(Statement& statement);
    [[MINTOR_INLINE_STEP]] void PushValue(double value) {
        m_valueStack.Push(value);
        m_scan.Pushed();
    }
    [[MINTOR_INLINE_STEP]] double PopValue() { return m_valueStack.Pop(); }
    // A literal's value, by the loop's own step (see StackReserve), which
    // tells the scan's memory itself (StepEnded).
    [[MINTOR_INLINE_STEP]] void PushLiteralValue(double value, bool ordinary) {
        if (ordinary) m_valueStack.PushOrdinaryIntoReserve(value);
        else m_valueStack.PushIntoReserve(value);
    }

    // built-in functions (functions.cpp)
    void EnterKeywords();
    static const OpCode* FindKeyword(std::uint64_t key);
    // Kept out of line: with the math functions reached through the
    // start-up choice it is small enough to be inlined into Scan, which then
    // no longer fits into EvaluateStatements, and every line pays for that.
    template <bool Recording>
    [[MINTOR_OUT_OF_LINE]] void ApplyFunction(OpCode code);
    // A function of one value: PushValue(change(PopValue())), in place.
    // The flag is set first, so that the value stack's call, when there is
    // one, is the last thing done.
    template <typename Change>
    void ChangeTopValue(Change change) {
        m_scan.Pushed();
        m_valueStack.ChangeTop(change);
    }
    // A function of two values: PushValue(combine(a, b)) after b and a are
    // popped, in place; the flag first, as above.
    template <typename Combine>
    [[MINTOR_INLINE_STEP]] void CombineTopValues(Combine&& combine) {
        m_scan.Pushed();
        m_valueStack.CombineTopTwo(combine);
    }
    double ToRadians(double x) const;
    double FromRadians(double r) const;

    // numbers (numbers.cpp)
    static double ParseNumber(std::string_view literal);
    // The test for a text that may stay unwritten comes first, so that a
    // line whose number will do does not pay for the writer's frame.
    [[MINTOR_INLINE_STEP]] void FormatResult(double value) {
        if (m_bNumberWillDo && MayLeaveTextUnwritten(value)) {
            m_outcome.NewText();
            return;
        }
        WriteResult(value);
    }
    [[MINTOR_OUT_OF_LINE]] void WriteResult(double value);
    bool MayLeaveTextUnwritten(double value);

    // names, variables and user functions (names.cpp)
    template <bool Recording>
    [[MINTOR_OUT_OF_LINE]] Step HandleName(Statement& statement);
    // Out of line, so that a keyword's step saves no registers for it.
    template <bool Recording>
    [[MINTOR_OUT_OF_LINE]] Step HandleOtherName(Statement& statement, unsigned length, const OpCode* keyword);
    Step PushName(std::string_view name);
    // The name an empty name stack gives.
    static constexpr std::string_view EmptyName = "+ERR+";
    [[MINTOR_INLINE_STEP]] std::string_view PopName() { return m_nameStack.Count() ? m_nameStack.Pop() : EmptyName; }
    std::string_view PeekName() const { return m_nameStack.Count() ? m_nameStack.Top() : EmptyName; }
    [[MINTOR_INLINE_STEP]] void Assign(double value) {
        m_variables.Set(PopName()) = value;
        PushValue(value);
    }
    void CompoundAssign(OpCode code, double value);
    Step DefineFunction(std::string_view name, std::string_view rest);
    template <bool Recording>
    Step CallFunction(std::string_view name, double argument);

    // commands (commands.cpp)
    [[MINTOR_OUT_OF_LINE]] Step RunCommand(unsigned char c);
    void BuildHelpText();
    void WriteListing();
    void WriteStatusLine();

    // what the notes learn from the scan (note_hooks.cpp)
    struct OpenParen {
        std::ptrdiff_t at;      // in the working line
        std::string_view name;  // typed right before it, or empty
        int commas;             // in its group so far
    };
    bool InnermostOpen(std::ptrdiff_t until, OpenParen& open);
    [[MINTOR_OUT_OF_LINE]] void NoteUnmatchedCloses(std::ptrdiff_t until, int count);
    [[MINTOR_OUT_OF_LINE]] void NoteComma(const Statement& statement);
    // Out of line, so that pow's comma saves no registers for it.
    [[MINTOR_OUT_OF_LINE]] void NoteAnyComma(const Statement& statement);
    static constexpr std::size_t NoGroupFunction = ~std::size_t{0};
    std::size_t GroupFunction() const;
    [[MINTOR_OUT_OF_LINE]] void NoteDroppedOperand(std::ptrdiff_t at, std::string_view next);
    [[MINTOR_OUT_OF_LINE]] void PlaceCallNotes();
    static std::string_view KeywordName(OpCode code);
    // The operator stack's mark is the height it had when the line began.
    [[MINTOR_OUT_OF_LINE]] void NoteLeftOvers(std::size_t lineLength);
    [[MINTOR_OUT_OF_LINE]] void NoteUnclosedGroup(std::ptrdiff_t until);
    OpCode PendingOperatorAbove(std::size_t height) const;
    static constexpr double SignedLimit = integer_rule::SignedLimit;
    static constexpr double BitsLimit = integer_rule::BitsLimit;
    std::int32_t NotedInteger(double value, double limit);
    [[MINTOR_OUT_OF_LINE]] std::int32_t WrappedInteger(double value);
    // NotedInteger below BitsLimit, as result_text::Append takes it.
    static std::int32_t NotedBitsInteger(double value, void* machine) {
        return static_cast<Machine*>(machine)->NotedInteger(value, BitsLimit);
    }

    // errors and the outcome of a statement (errors.cpp)
    // A missing value (the marker an empty stack yields) or a NaN on top of
    // the value stack ends the statement.
    bool CheckValue() { return m_valueStack.TopPasses() || ValueIsMissing(); }
    bool ValueIsMissing();
    // Every early end of a statement: the operator stack emptied, the text
    // and the failed flag set.
    [[MINTOR_INLINE_STEP]] Step EndStatement(std::string_view text, Outcome::Ending ending) {
        m_opStack.Clear();
        m_notes.OperatorsDroppedTo(m_opStack.HeightInBytes());
        m_outcome.End(text, ending);
        return Step::End;
    }
    // After a failed CheckValue or an aborted call: the message is the text.
    Step EndWithMessage() { return EndStatement(m_outcome.Message(), Outcome::Failed); }
    // What a failed statement answers: "0" or its message.
    enum class FailText { Zero, Message };
    Step Fail(std::string_view detail, std::string_view name, FailText text);
    Step AbortStatement(std::string_view detail);

    // The three stacks: the operators waiting for their group's ")", with
    // the groups' markers; the values; the names an assignment or a call
    // waits for. A user function's call seals all three, so that its body
    // finds them empty and leaves the caller's as they were.
    Stack<OpCode> m_opStack;
    ValueStack m_valueStack;
    NameStack m_nameStack;
    // The language's tables: the user functions' bodies, the engine's own
    // variables, the variables a caller lends (read before the engine's
    // own, never written), and the keywords, fixed at construction.
    NameTable<std::string> m_userFunctions;
    VariableNames m_variables;
    const VariableNames* m_pOuterVariables = nullptr;
    NameTable<OpCode> m_keywords;  // for the listings' order; lookups go by packed key (functions.cpp)
    // How the last statement ended, and what lines carry to the next one
    // besides the tables and the stacks.
    Outcome m_outcome;
    Modes m_modes;  // the output mode, the fixed decimals and the angle unit

    // What the loop keeps while it scans a line (line_state.h).
    ScanMemory m_scan;
    ParenDepth m_parens;
    // The line's notes, where they are placed, and the pow groups that
    // have had their first comma.
    NoteLog m_notes;

    // The help text, built once.
    std::string m_sHelp;
    WorkingLines m_working;
    LineState m_line;
    // User-function calls active now, nested in one another.
    int m_nActiveCalls = 0;
    // EvaluateNumber's line: the text of a value that reads back as itself
    // may be left unwritten (m_bNumberWillDo), and was (m_bTextSkipped).
    bool m_bNumberWillDo = false;
    bool m_bTextSkipped = false;
    // The serial of the saved state the tables were last copied from or to.
    std::uint64_t m_nStateSerial = 0;
    // The compiled form's recorder, while a line is recorded.
    Recorder* m_pRecorder = nullptr;
};

// The machine behind an engine.
Machine& MachineOf(Evaluator& engine);

// The integer of integer_rule.h, with a note when the value does not fit
// below limit, so the integer is not its whole part. The missing value has
// a note of its own. The usual way converts without the plain conversion's
// range test; WrappedInteger takes the rest.
inline std::int32_t Machine::NotedInteger(double value, double limit) {
    // Not [[likely]]: GCC drops the attribute's hint on a condition that an
    // inlined function gives, and lays the note's way out as the usual one.
    if (__builtin_expect(integer_rule::Fits(value, limit), true)) return integer_rule::FittingInteger(value);
    return WrappedInteger(value);
}
