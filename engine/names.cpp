// Names: keywords, user functions, assignment targets and variables, in
// that order; the assignments; defining and calling user functions.
#include <array>

#include "machine.h"
#include "name_scan.h"

namespace {
constexpr std::string_view Parameter = "x";

// A name followed by an operator form that assigns ("=", "+=", ":=", ...;
// the operator table says which).
bool IsFollowedByAssignment(const char* after) {
    const unsigned forms = operators::AssigningOfByte[static_cast<unsigned char>(after[0])];
    return (forms >> (after[1] == '=')) & 1;
}
}  // namespace

void Machine::ForEachName(const std::function<void(std::string_view, NameKind)>& visit) const {
    m_keywords.ForEach([&](std::string_view name, const OpCode&) { visit(name, NameKind::Keyword); });
    m_variables.ForEach([&](std::string_view name, const double&) { visit(name, NameKind::Variable); });
    m_userFunctions.ForEach([&](std::string_view name, const std::string&) { visit(name, NameKind::Function); });
}

// The scan position is left on the name's last character. A keyword takes
// the short way: it is known from the first eight bytes, in one pass.
template <bool Recording>
Machine::Step Machine::HandleName(Statement& statement) {
    const char* start = statement.text + statement.pos;
    // The working line is terminated after its ")", so eight bytes can be
    // read from here when at least seven more of the line follow.
    const std::ptrdiff_t left = statement.length - statement.pos;
    const name_scan::Head head = left >= 7 ? name_scan::ReadHead(start) : name_scan::ReadShortHead(start);
    const OpCode* keyword = FindKeyword(head.key);
    // No call on this way, so that it saves no registers.
    if (keyword && !m_scan.LastWasOperand() && m_opStack.PushTwoInPlace(op::Stop, *keyword)) [[likely]] {
        statement.pos += head.length - 1;
        return Step::Next;
    }
    return HandleOtherName<Recording>(statement, head.length, keyword);
}

// Any other name, and a keyword after an operand. length is the name's
// (7: seven or more). A character that begins no name gives the empty name,
// which is never defined.
template <bool Recording>
Machine::Step Machine::HandleOtherName(Statement& statement, unsigned length, const OpCode* keyword) {
    std::ptrdiff_t end = statement.pos + static_cast<std::ptrdiff_t>(length);
    if (length == 7) {
        while (end < statement.length && name_scan::IsNameByte(statement.text[end])) ++end;
    }
    std::string_view name(statement.text + statement.pos, static_cast<std::size_t>(end - statement.pos));
    if (name.empty()) return Fail("var ", name, FailText::Zero);
    if (m_scan.LastWasOperand()) NoteDroppedOperand(statement.pos, name);
    statement.pos = end - 1;

    if (keyword) {
        m_opStack.Push(op::Stop);
        m_opStack.Push(*keyword);
        return Step::Next;
    }
    if (m_userFunctions.Find(name)) {
        m_opStack.Push(op::Stop);
        m_opStack.Push(op::Call);
        return PushName(name);
    }
    // The working line ends in ")" and is terminated, so two characters
    // after a name can always be read.
    if (IsFollowedByAssignment(statement.text + end)) return PushName(name);
    const double* value = m_pOuterVariables ? m_pOuterVariables->Find(name) : nullptr;
    if (!value) value = m_variables.Find(name);
    if (!value) return Fail("var ", name, FailText::Zero);
    if constexpr (Recording) m_pRecorder->Load(name, value != m_variables.Find(name));
    PushValue(*value);
    return Step::Next;
}

// One name can be as long as the line, so the name stack's size is checked
// at every push rather than now and then.
Machine::Step Machine::PushName(std::string_view name) {
    m_nameStack.Push(name);
    if (m_nameStack.Bytes() <= Evaluator::MaxNameStackBytes) return Step::Next;
    m_line.StacksOverflowed();
    return AbortStatement("stack");
}

// Works on the name's value in the engine's own variables (0 for a new
// name); a caller's table is never the old value. Every assigning form of
// the operator table but "=" and ":=" comes here.
void Machine::CompoundAssign(OpCode code, double value) {
    double& variable = m_variables.Set(PopName());
    switch (code) {
        case op::AddAssign: variable += value; break;
        case op::SubAssign: variable -= value; break;
        case op::MulAssign: variable *= value; break;
        case op::DivAssign: variable /= value; break;
        default: break;
    }
    PushValue(variable);
}

// rest is the working line after ":=", with its closing ")".
Machine::Step Machine::DefineFunction(std::string_view name, std::string_view rest) {
    if (m_pRecorder) [[unlikely]]
        m_pRecorder->Abandon("the line defines a function");
    if (rest.find('x') == std::string_view::npos) return Fail("fn(x) = ..x..", {}, FailText::Message);
    std::string_view body = rest.substr(0, rest.size() - 1);
    m_userFunctions.Set(name).assign(body);
    m_outcome.NewText().append(name).append(" := ").append(body);
    return EndStatement(m_outcome.Text(), Outcome::Succeeded);
}

// Evaluates the body with x bound to the argument and pushes the value, the
// decimal reading of the body's result text. The caller's stacks are sealed
// off for the time of the call and come back exactly as they were. A bound
// on calls, here or in the body, ends the caller's statement too: Step::End.
template <bool Recording>
Machine::Step Machine::CallFunction(std::string_view name, double argument) {
    const std::string* body = m_userFunctions.Find(name);
    std::size_t bodyBytes = body ? body->size() : 0;
    if (m_nActiveCalls >= Evaluator::MaxActiveCalls || !m_line.CallAllowed(bodyBytes)) {
        return AbortStatement("recursion");
    }
    ++m_nActiveCalls;
    m_line.CountCall(bodyBytes);

    const double* outerX = m_variables.Find(Parameter);
    bool hadX = outerX != nullptr;
    double keptX = hadX ? *outerX : 0.0;
    m_variables.Set(Parameter) = argument;

    // Notes from the body are placed at this call; a body that fails
    // answers 0, which only a note tells. The caller's statement goes on
    // scanning after the call, at the depth of parentheses it had.
    const NoteLog::Where scanned = m_notes.Scanned();
    m_notes.EnterCall(name, m_notes.InLine(scanned.pos ? *scanned.pos : 0));
    const int depth = m_parens.Depth();
    m_parens.Start();  // the body's statements begin at 0, as every statement does
    StackSeal ops = m_opStack.Seal();
    ValueStack::Seal values = m_valueStack.SealOff();
    StackSeal names = m_nameStack.Seal();
    EvaluateNested(body ? std::string_view(*body) : std::string_view(), m_pOuterVariables, Scope::Body);
    m_notes.Rescan(scanned);
    if (m_outcome.HasFailed() && !m_line.Aborting()) m_notes.Add(NoteKind::HiddenError, m_outcome.Message());
    if (m_notes.LeaveCall()) PlaceCallNotes();
    m_parens.Resume(depth);
    const double value = ReadDecimal(m_outcome.Text());
    m_opStack.Unseal(ops);
    m_notes.OperatorsDroppedTo(m_opStack.HeightInBytes());
    m_valueStack.Unseal(values);
    m_nameStack.Unseal(names);

    if (hadX) m_variables.Set(Parameter) = keptX;
    else m_variables.Remove(Parameter);
    --m_nActiveCalls;
    // The body's statement has ended already; the caller's ends now, with
    // the bound's message.
    if (m_line.Aborting()) return EndWithMessage();
    if constexpr (Recording) m_pRecorder->CallEnds();
    PushValue(value);
    return Step::Next;
}

template Machine::Step Machine::HandleName<false>(Statement&);
template Machine::Step Machine::HandleName<true>(Statement&);
template Machine::Step Machine::CallFunction<false>(std::string_view, double);
template Machine::Step Machine::CallFunction<true>(std::string_view, double);
