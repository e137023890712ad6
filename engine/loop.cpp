// The evaluation loop: preparing a line, splitting off ";" statements, and
// the per-character pass with its dispatch.
#include "blank_free_copy.h"
#include "command_table.h"
#include "literal_scan.h"
#include "machine.h"
#include "reduction.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace {
// What the loop does with each byte of a line.
// clang-format off
enum class ByteAction : std::uint8_t {
    Name,  // any byte not listed: begins a name, or is the empty name
    Digit, Quote, LastResult, Open, Close, Comma, Operator, Equals, Command,
};
// clang-format on

// Every byte's action but the commands'.
constexpr std::array<ByteAction, 256> ActionsBesideCommands() {
    std::array<ByteAction, 256> actions{};
    for (char c = '0'; c <= '9'; ++c) actions[static_cast<unsigned char>(c)] = ByteAction::Digit;
    actions['"'] = actions['\''] = ByteAction::Quote;
    actions['('] = ByteAction::Open;
    actions[')'] = ByteAction::Close;
    actions[','] = ByteAction::Comma;
    for (const operators::Row& row : operators::Table) {
        actions[static_cast<unsigned char>(row.character)] =
            row.character == '=' ? ByteAction::Equals : ByteAction::Operator;
    }
    return actions;
}

constexpr auto ActionOfByte = [] {
    std::array<ByteAction, 256> actions = ActionsBesideCommands();
    for (const commands::Row& row : commands::Table) {
        actions[static_cast<unsigned char>(row.character)] =
            row.kind == commands::Kind::Operand ? ByteAction::LastResult : ByteAction::Command;
    }
    return actions;
}();
static_assert(
    [] {
        for (const commands::Row& row : commands::Table) {
            if (ActionsBesideCommands()[static_cast<unsigned char>(row.character)] != ByteAction::Name) return false;
        }
        return true;
    }(),
    "a command's byte must have no other action");

// Working-line buffers above this size are given back after a line, so one
// huge line does not keep its memory for the life of the engine.
constexpr std::size_t KeptBufferCapacity = std::size_t{1} << 20;
}  // namespace

Machine::Machine() {
    m_valueStack.ReportTo(&m_notes);
    Reset();
    EnterKeywords();
    BuildHelpText();
}

// The stacks' marks are at their tops whenever a line begins: every line
// that ends with either stack away from its mark sets both marks again (the
// stacks change only while a line runs, and emptying one keeps its mark at
// or below its top), so a clean line, by far the commonest, sets none.
std::string_view Machine::Evaluate(std::string_view expression, const VariableNames* outerVariables) {
    m_notes.Begin();
    m_notes.ScanningLine(expression);
    m_parens.Start();
    if (m_pRecorder) [[unlikely]]
        EvaluateRecorded(expression, outerVariables);
    else EvaluateStatements<false>(expression, outerVariables, Scope::Line);
    if (!m_valueStack.AtMark() || !m_opStack.AtMark()) [[unlikely]] {
        // The operator stack can also be below its mark: the line applied
        // operators an earlier line left, which no note tells.
        NoteLeftOvers(expression.size());
        m_valueStack.MarkTop();
        m_opStack.MarkTop();
    }
    if (m_notes.Touched() && !m_notes.Empty()) [[unlikely]] {
        if (m_outcome.HasFailed()) m_notes.DropHiddenErrors();
        m_notes.Finish(expression);
    }
    // What only a line that made calls or grew a buffer leaves to undo, so
    // that the next line begins with no calls counted: one flag tested at
    // the end of every line instead of the counters reset at each start.
    if (m_line.NeedsTidying()) [[unlikely]] {
        if (m_line.Tidy()) m_working.ReleaseLarge();
    }
    return m_outcome.Text();
}

// Only a buffer that grew can be above the kept size.
void WorkingLines::ReleaseLarge() {
    for (auto& buffer : m_buffers) {
        if (buffer->capacity() > KeptBufferCapacity) std::string().swap(*buffer);
    }
}

void Machine::EvaluateRecorded(std::string_view expression, const VariableNames* outerVariables) {
    EvaluateStatements<true>(expression, outerVariables, Scope::Line);
}

void Machine::EvaluateNested(std::string_view expression, const VariableNames* outerVariables, Scope scope) {
    if (m_pRecorder) EvaluateStatements<true>(expression, outerVariables, scope);
    else EvaluateStatements<false>(expression, outerVariables, scope);
}

// A text of statements: the line, a user function's body, or one statement
// split off either, its ";" statements run before the last. Scope::Body:
// the text is a user function's body, so an aborted statement goes on
// ending through the caller; a statement of the line itself stops the abort.
template <bool Recording>
void Machine::EvaluateStatements(std::string_view expression, const VariableNames* outerVariables, Scope scope) {
    if (outerVariables) m_pOuterVariables = outerVariables;
    std::string& buffer = m_working.Next();
    const bool semicolons = PrepareWorkingText(buffer, expression);
    m_working.Entered();

    // Statements before the first ";" (not at the very start) run first;
    // the last one is then the working text from start on.
    std::size_t start = 0;
    const void* semicolon = semicolons ? std::memchr(buffer.data(), ';', buffer.size()) : nullptr;
    if (semicolon && semicolon != buffer.data()) {
        start = RunStatementsBefore(buffer);
        const auto at = static_cast<std::ptrdiff_t>(start);
        m_notes.Scanning(nullptr, at, expression, at);
    }

    // The notes' text of the statement is set already (ScanningLine, or
    // above); only the scan position is this working line's.
    Statement statement{buffer.data() + start, static_cast<std::ptrdiff_t>(buffer.size() - start), 0};
    m_notes.ScanningAt(&statement.pos);
    m_opStack.Push(op::Stop);
    m_scan.BeginStatement();
    Step step = Scan<Recording>(statement.text, statement.length, statement);
    if (step == Step::Next) {
        if constexpr (Recording) m_pRecorder->StatementValue();
        double result = m_valueStack.Count() ? PopValue() : 0.0;
        m_outcome.RanToEnd(result);
        FormatResult(result);
    }
    // Each ")" typed took the depth one down, the final one too if the scan
    // got there: below that, some closed no group. Every statement begins
    // at depth 0 (see RunStatementsBefore and CallFunction).
    int unmatched = -static_cast<int>(step == Step::Next) - m_parens.Depth();
    if (unmatched > 0) {
        NoteUnmatchedCloses(statement.pos, unmatched);
    } else if (unmatched < 0 && step == Step::Next) {
        NoteUnclosedGroup(statement.pos);
    }
    if (scope == Scope::Line && m_line.Aborting() && m_line.EndAbort()) {
        m_opStack.Release();
        m_valueStack.Release();
        m_nameStack.Release();
        m_notes.OperatorsDroppedTo(0);
    }
    m_working.Leave();
}

// The statements before the last one share the line's stacks; their texts
// are dropped, and so is a failure, which only a note tells. Returns where
// the last one begins. Each begins at the depth of parentheses the line
// began at, 0. A statement's working line begins at its offset in the
// line's; in a body, where every note is at the call, that goes unused.
std::size_t Machine::RunStatementsBefore(const std::string& buffer) {
    std::size_t start = 0;
    for (;;) {
        const char* semicolon =
            static_cast<const char*>(std::memchr(buffer.data() + start, ';', buffer.size() - start));
        if (!semicolon || semicolon == buffer.data() + start) return start;
        std::size_t end = static_cast<std::size_t>(semicolon - buffer.data());
        const auto statementBase = static_cast<std::ptrdiff_t>(start);
        const std::string_view statement(buffer.data() + start, end - start);
        const int depth = m_parens.Depth();
        m_notes.Scanning(nullptr, statementBase, statement, 0);
        EvaluateNested(statement, nullptr, Scope::Line);
        m_parens.Resume(depth);
        if (m_outcome.HasFailed()) m_notes.AddAt(NoteKind::HiddenError, statementBase, m_outcome.Message());
        start = end + 1;
    }
}

// Returns whether the line holds a ";".
inline bool Machine::PrepareWorkingText(std::string& buffer, std::string_view expression) {
    const char* before = buffer.data();
    buffer.resize(expression.size() + 1);
    char* out = buffer.data();
    if (out != before) m_line.BufferGrew();  // moved, so it grew
    bool semicolons = false;
    // An empty line's data may be null, which must not be read from.
    if (!expression.empty()) out = blank_free_copy::Copy(expression.data(), expression.size(), out, semicolons);
    *out++ = ')';
    buffer.resize(static_cast<std::size_t>(out - buffer.data()));
    return semicolons;
}

// Every level but a new one has its buffer already.
void WorkingLines::Add() { m_buffers.push_back(std::make_unique<std::string>()); }

// The scan position is left on the literal's last character; after a unary
// minus the literal's group is closed there, which applies the minus at once.
inline void Machine::ScanNumber(Statement& statement) {
    literal_scan::Literal literal = literal_scan::ScanLiteral(statement.text, statement.pos);
    if (literal.plain) {
        PushLiteralValue(literal.value, true);
    } else {
        const auto length = static_cast<std::size_t>(literal.end - statement.pos);
        PushLiteralValue(ParseNumber(std::string_view(statement.text + statement.pos, length)), false);
    }
    statement.pos = literal.end - 1;
    if (m_opStack.Count() && m_opStack.Top() == op::Negate) RereadAsClose(statement, literal.end - 1);
}

// The one precedence rule, after a step that put no operand on the stack:
// when an operator of the lower level arrives on top of a pending product
// or quotient, the product is closed at the operand before it, and the
// operator is read again after that.
inline void Machine::ApplyPrecedence(Statement& statement) {
    if (m_opStack.Count() == 0 || operators::TraitsOf(m_opStack.Top()).binding != operators::Binding::Low) return;
    OpCode below = m_opStack.BelowTopOr(op::Stop);
    // The operand before the operator is at pos - 1; at the first character
    // there is none to overwrite, so nothing is rewritten there.
    if (operators::OneCharacterTraits(below).binding == operators::Binding::Product && statement.pos >= 1) {
        m_opStack.Pop();
        RereadAsClose(statement, statement.pos - 1);
    }
}

// After a binary operator no marker is pushed, so the parenthesised part
// joins that operator's group. A step of the loop's own: its push goes into
// the reserve (StackReserve). Returns whether it pushed the marker.
template <bool Recording>
inline bool Machine::OpenGroup() {
    if (m_opStack.Count() && operators::IsBinary(m_opStack.Top())) return false;
    m_opStack.PushIntoReserve(op::Stop);
    return true;
}

// "=" makes the two-character operator of the operator before it, a
// definition after ":", and an assignment otherwise; "fix=3" works like
// "fix(3)". The two-character operator replaces the one-character one.
template <bool Recording>
inline Machine::Step Machine::HandleEquals(Statement& statement) {
    if (statement.pos == 0) return Fail("'='", {}, FailText::Zero);
    OpCode combined = operators::CodesOf(statement.text[statement.pos - 1]).pairCode;
    if (combined == 0) {
        if (m_opStack.TopOr(op::Stop) != op::Fix) m_opStack.Push('=');
        return Step::Next;
    }
    if (m_opStack.Count()) {
        m_opStack.Pop();
        m_notes.OperatorsDroppedTo(m_opStack.HeightInBytes());
    }
    if (combined == op::Define) {
        std::string_view name = PopName();
        const auto restLength = static_cast<std::size_t>(statement.length - statement.pos - 1);
        std::string_view rest(statement.text + statement.pos + 1, restLength);
        return DefineFunction(name, rest);
    }
    m_opStack.Push(combined);
    return Step::Next;
}

// Every step but a digit's, an operator's, a ")" and a "(" after no
// operand: Scan takes those its own short ways and never calls this for them.
template <bool Recording>
inline Machine::Step Machine::Dispatch(Statement& statement, unsigned char c) {
    switch (ActionOfByte[c]) {
        case ByteAction::Quote:
            if (m_scan.LastWasOperand()) {
                NoteDroppedOperand(statement.pos, std::string_view(statement.text + statement.pos, 2));
            }
            ++statement.pos;
            PushValue(static_cast<double>(static_cast<signed char>(statement.text[statement.pos])));
            return Step::Next;
        case ByteAction::LastResult:
            if (m_scan.LastWasOperand()) NoteDroppedOperand(statement.pos, "@");
            if constexpr (Recording) m_pRecorder->LoadLastResult();
            PushValue(m_outcome.LastResult());
            return Step::Next;
        case ByteAction::Open:  // only after an operand: see Scan
            NoteDroppedOperand(statement.pos, "(");
            m_parens.Open();
            OpenGroup<Recording>();
            return Step::Next;
        case ByteAction::Comma: NoteComma(statement); return Step::Next;
        case ByteAction::Equals: return HandleEquals<Recording>(statement);
        case ByteAction::Command: return RunCommand(c);
        case ByteAction::Digit:
        case ByteAction::Operator:
        case ByteAction::Close:  // not reached: see above
        case ByteAction::Name: break;
    }
    return HandleName<Recording>(statement);
}

// An operator's whole step: it pushes no "=" and no operand, so of what
// follows a step only the precedence rule can apply. The rule is
// ApplyPrecedence's, asked before the push: the code's binding is known
// from the byte, and the entry below it would be today's top. When the rule
// applies, the operator would be popped again at once, so it is not pushed.
inline void Machine::StepOperator(Statement& statement, unsigned char c) {
    const operators::ByteCodes& codes = operators::CodesOf(static_cast<char>(c));
    const bool infix = m_scan.LastWasOperand();
    m_scan.StepEnded(false);
    if (codes.lowAfterOperand[infix] && statement.pos >= 1 &&
        operators::OneCharacterTraits(m_opStack.TopOr(op::Stop)).binding == operators::Binding::Product) {
        RereadAsClose(statement, statement.pos - 1);
        return;
    }
    m_opStack.PushIntoReserve(codes.afterOperand[infix]);
}

// A number's whole step: it pushes an operand, so of what follows a step
// only dropping a function for a pending assignment can apply.
inline void Machine::StepNumber(Statement& statement) {
    ScanNumber(statement);
    RemoveFunctionOfPendingAssignment();
    m_scan.StepEnded(true);
}

// "Number, operator" is the commonest pair, so after a number the loop
// takes an operator's step at once, without going round: unless it is the
// step due to check the stack heights or its value check would fail, which
// the loop's next round then does.
inline void Machine::StepOperatorAfterNumber(Statement& statement, unsigned& stepsToCheck) {
    if (statement.pos + 1 >= statement.length || stepsToCheck <= 1) return;
    auto next = static_cast<unsigned char>(statement.text[statement.pos + 1]);
    if (ActionOfByte[next] == ByteAction::Operator && m_valueStack.TopPasses()) {
        ++statement.pos;
        --stepsToCheck;
        StepOperator(statement, next);
    }
}

// The loop. Each step reads the character at the scan position and does,
// after it: drop a user function whose name an assignment is pending for
// (only a step that leaves "=" on top can need it), note whether the step
// ended in an operand, and apply the precedence rule (only a step that
// ended in none can need it). Digits and operators, most of every line,
// take short ways through that, and ")" and "(" skip Dispatch's switch;
// the scan position and the line's bounds stay in a local copy of the
// line, handed back to the other steps.
//
// Why two copies of the position: the notes read the scan position through
// a pointer to statement.pos (ScanningAt), so any call the compiler cannot see
// into might read or write it, and statement.pos would be stored and loaded
// around each one. hot's address never leaves this function, so its
// position stays in a register on the short ways. Before Dispatch, whose
// steps take notes at the scan position and move it (a name, a quote, a
// number re-read as ")"), and before a ")" or a "(", the position is handed
// back to the statement, and taken from it again after what can move it.
//
// The text and its length come by value rather than as a copy of
// statement: its caller has just written them, in two 8-byte stores, and
// the compiler copied the two with one 16-byte load, which cannot take its
// value from two stores in flight and waits for both to reach the cache, a
// stall at the start of every statement.
template <bool Recording>
inline Machine::Step Machine::Scan(char* text, std::ptrdiff_t length, Statement& statement) {
    // One character can push only a few entries, and a reduction no more
    // values than there were operators, so checking the heights at the first
    // character and then every 256th bounds them all the same. The same
    // check keeps the stacks' reserve, into which the short ways' steps
    // (StepNumber, StepOperator, OpenGroup) push at most one entry each.
    constexpr unsigned StepsBetweenChecks = 256;
    static_assert(StepsBetweenChecks < StackReserve);
    unsigned stepsToCheck = 1;
    Statement hot{text, length, statement.pos};
    for (; hot.pos < hot.length; ++hot.pos) {
        if (--stepsToCheck == 0) {
            stepsToCheck = StepsBetweenChecks;
            if (StacksTooHigh()) {
                m_line.StacksOverflowed();
                return AbortStatement("stack");
            }
            m_opStack.KeepReserve();
            m_valueStack.KeepReserve();
        }
        if (!CheckValue()) {
            if constexpr (Recording) m_pRecorder->CheckFailed();
            return EndWithMessage();
        }
        auto c = static_cast<unsigned char>(hot.text[hot.pos]);
        ByteAction action = ActionOfByte[c];
        if (action == ByteAction::Digit) {
            StepNumber(hot);
            StepOperatorAfterNumber(hot, stepsToCheck);
        } else if (action == ByteAction::Operator) {
            StepOperator(hot, c);
        } else {
            m_scan.BeginStep();
            statement.pos = hot.pos;
            if (action == ByteAction::Close) {
                // Common: each product closed early and each negated literal
                // reads one too. A reduction may take notes at the scan
                // position, but moves it nowhere.
                m_parens.Close();
                if (ReduceGroup<Recording>() == Step::End) return Step::End;
            } else if (action == ByteAction::Open && !m_scan.LastWasOperand()) {
                // No operand dropped, so no note. A "Stop" pushed is neither
                // a pending assignment nor an operator of the precedence
                // rule: nothing of what follows a step can apply.
                m_parens.Open();
                if (OpenGroup<Recording>()) continue;
            } else {
                if (Dispatch<Recording>(statement, c) == Step::End) return Step::End;
                hot.pos = statement.pos;
            }
            RemoveFunctionOfPendingAssignment();
            if (!m_scan.EndStep()) ApplyPrecedence(hot);
        }
    }
    return Step::Next;
}

// While an assignment to a name is pending, a user function of that name is
// dropped, so that from then on the name reads the variable.
void Machine::RemoveFunctionOfPendingAssignment() {
    if (m_userFunctions.Count() && m_opStack.Count() && m_opStack.Top() == '=') {
        m_userFunctions.Remove(PeekName());
    }
}

bool Machine::StacksTooHigh() const {
    return m_opStack.Height() > Evaluator::MaxStackHeight || m_valueStack.Height() > Evaluator::MaxStackHeight ||
           m_nameStack.Height() > Evaluator::MaxStackHeight || m_nameStack.Bytes() > Evaluator::MaxNameStackBytes;
}

// The "#" command, and the starting state of a new machine: clears the
// variables (then enters "pi" and "e" again), the user functions and all
// three stacks, and sets the output mode to dec and the angle unit to rad.
// It keeps the fixed decimals, the last result, the message, the lent
// variable table and the keywords with their help text. Its text is
// "Reset", which RunCommand makes the line's result.
std::string_view Machine::Reset() {
    m_variables.Clear();
    m_userFunctions.Clear();
    m_opStack.Clear();
    m_notes.OperatorsDroppedTo(m_opStack.HeightInBytes());
    m_valueStack.Clear();
    m_nameStack.Clear();
    m_variables.Set("pi") = 3.141592653589793;
    m_variables.Set("e") = 2.718281828459045;
    m_modes.Reset();
    return "Reset";
}
