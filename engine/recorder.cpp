/*
 * Builds a program from one line while the machine runs it: a list of instructions over numbered
 * slots, to be run again for other rows. An operation's hook calls Sync to bring the shadow level
 * with the machine's stack, pops the operand slots and leaves the result to Emit, which computes
 * it with program::Apply. m_assigned stands for the variables the line has set, m_calls for the x
 * of callers still waiting. Begin has to come before the hooks and Finish after them; the program
 * counts only if Finish returns true.
 */
#include "recorder.h"

#include <cstring>

#include "machine.h"
#include "program.h"
#include "row_runner.h"
#include "integer_rule.h"
#include "value_rules.h"

using program::Operation;
using program::SlotKind;

namespace {
constexpr std::uint32_t NoSlot = ~std::uint32_t{0};
// The entries under the top that each hook compares with the slots'
// recorded values; Finish compares them all.
constexpr std::size_t EntriesCompared = 4;

// Compares representations, not numbers: 0.0 and -0.0 differ here though == calls them equal, and
// a NaN matches a NaN of the same bits though == never does.
bool SameBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }
}  // namespace

// The machine, the program and the column names are held by reference, so all three must outlive
// the recorder.
Recorder::Recorder(Machine& machine, program::Program& out, const std::vector<std::string>& columns)
    : m_machine(machine), m_out(out), m_columns(columns), m_columnSlots(columns.size(), NoSlot) {}

void Recorder::Begin() {
    m_lastResult = Constant(m_machine.LastResult());
    Sync();
}

std::uint32_t Recorder::Constant(double value) {
    m_out.slots.push_back({SlotKind::Constant, 0, value});
    return static_cast<std::uint32_t>(m_out.slots.size() - 1);
}

bool Recorder::IsConstant(std::uint32_t slot) const { return m_out.slots[slot].kind == SlotKind::Constant; }

// Entries pushed since the last hook without one (literals, quoted
// characters, the "!" of an empty stack) are constants; none may have gone.
void Recorder::Sync() {
    const ValueStack& values = m_machine.Values();
    const std::size_t height = values.Height();
    if (m_shadow.size() > height) {
        Abandon("the stack lost a value the recorder did not see taken");
        // An abandoned recording still takes hooks, so the shadow is cut to keep the comparison
        // below within the machine's stack.
        m_shadow.resize(height);
    }
    while (m_shadow.size() < height) m_shadow.push_back(Constant(values.At(m_shadow.size())));
    // Walks down from the top: with height 6 it compares entries 5, 4, 3 and 2 and stops at 1,
    // where height - i is 5.
    for (std::size_t i = height; i-- > 0 && height - i <= EntriesCompared;) {
        if (!SameBits(m_out.slots[m_shadow[i]].value, values.At(i)))
            Abandon("a recorded value differs from the engine's");
    }
}

// As the value stack's pop: the missing value at the floor.
std::uint32_t Recorder::Pop() {
    if (m_shadow.size() > m_machine.Values().FloorHeight()) {
        std::uint32_t slot = m_shadow.back();
        m_shadow.pop_back();
        return slot;
    }
    // At the floor nothing leaves the shadow; the operand becomes a fresh constant, so an operator
    // short of operands still has a slot to name.
    return Constant(ValueStack::Missing);
}

void Recorder::Emit(Operation operation, std::int32_t aux, std::uint32_t a, std::uint32_t b, std::int32_t fix) {
    program::Instruction instruction{operation, aux, fix, a, b, 0};
    const bool two = program::TakesTwo(operation);
    const double value = program::Apply(instruction, m_out.slots[a].value, two ? m_out.slots[b].value : 0.0);
    // Constant operands give the same result in every row, so 2*3 leaves a constant slot of 6 and
    // no instruction. Otherwise the result slot keeps the recorded row's value, which later
    // operations and the comparisons read.
    if (IsConstant(a) && (!two || IsConstant(b))) {
        Push(Constant(value));
        return;
    }
    m_out.slots.push_back({SlotKind::Result, 0, value});
    instruction.out = static_cast<std::uint32_t>(m_out.slots.size() - 1);
    // An instruction of one operand names it twice, so that replay can read both operand blocks
    // without asking; the b passed in is a filler.
    if (!two) instruction.b = instruction.a;
    m_out.code.push_back(instruction);
    Push(instruction.out);
}

void Recorder::CheckInteger(std::uint32_t slot, double limit) {
    // A constant fits or wraps alike in every row, so only slots that vary by row get a check. Its
    // last field keeps whether the recorded row's own value wrapped.
    if (IsConstant(slot)) return;
    const double value = m_out.slots[slot].value;
    m_out.integerChecks.push_back({slot, limit, !integer_rule::Fits(value, limit)});
}

std::uint32_t Recorder::ColumnSlot(std::size_t column) {
    if (m_columnSlots[column] == NoSlot) {
        const double* value = m_machine.OuterVariables()->Find(m_columns[column]);
        m_out.slots.push_back({SlotKind::Column, static_cast<std::uint32_t>(column), value ? *value : 0.0});
        m_columnSlots[column] = static_cast<std::uint32_t>(m_out.slots.size() - 1);
    }
    return m_columnSlots[column];
}

// An engine variable's slot: the line's last assignment to it, or its
// value in the state the line began from.
std::uint32_t Recorder::VariableSlot(std::string_view name) {
    // Searched from the newest entry, as a name assigned twice has two: after a=1 and a=2 the slot
    // of 2 is returned.
    for (auto it = m_assigned.rbegin(); it != m_assigned.rend(); ++it) {
        if (it->first == name) return it->second;
    }
    const double* value = m_machine.Variables().Find(name);
    return Constant(value ? *value : 0.0);
}

// forward is already corrected for the reduction from right to left. In 1-2+3 the plus comes
// first, with a minus below it, and arrives with forward false: 2-3 is recorded, then 1-(-1),
// which gives 2.
void Recorder::Chained(bool sum, bool forward) {
    Sync();
    const std::uint32_t b = Pop();
    const std::uint32_t a = Pop();
    Emit(sum ? (forward ? Operation::Add : Operation::Subtract) : (forward ? Operation::Multiply : Operation::Divide),
         0, a, b);
}

void Recorder::Operator(OpCode code) {
    Sync();
    if (operators::TraitsOf(code).role == operators::Role::Assignment) {
        const std::string name(m_machine.PendingName());
        const std::uint32_t value = Pop();
        // The left operand comes from the variable, not from the stack: with a at 5, a-=2 emits
        // Subtract of 5 and 2, pushes the slot of 3 and notes it as a's new one.
        const std::uint32_t old = VariableSlot(name);
        const Operation operation = code == op::AddAssign   ? Operation::Add
                                    : code == op::SubAssign ? Operation::Subtract
                                    : code == op::MulAssign ? Operation::Multiply
                                                            : Operation::Divide;
        Emit(operation, 0, old, value);
        m_assigned.emplace_back(name, m_shadow.back());
        return;
    }
    switch (code) {
        case op::Negate: Emit(Operation::Negate, 0, Pop(), 0); return;
        case '%':
        case '&':
        case '|':
        case '^': {
            const std::uint32_t b = Pop();
            const std::uint32_t a = Pop();
            const double limit = code == '%' ? integer_rule::SignedLimit : integer_rule::BitsLimit;
            CheckInteger(b, limit);
            CheckInteger(a, limit);
            Emit(code == '%'   ? Operation::Remainder
                 : code == '&' ? Operation::And
                 : code == '|' ? Operation::Or
                               : Operation::Xor,
                 0, a, b);
            return;
        }
        case '<':
        case '>':
        case op::LessEqual:
        case op::GreaterEqual:
        case op::Equal:
        case op::NotEqual: {
            const std::uint32_t b = Pop();
            const std::uint32_t a = Pop();
            Emit(Operation::Compare, code, a, b);
            return;
        }
        case '!':
            if (m_machine.Values().Count()) Emit(Operation::Not, 0, Pop(), 0);
            return;
        case '~': {
            const std::uint32_t a = Pop();
            CheckInteger(a, integer_rule::BitsLimit);
            Emit(Operation::BitNot, 0, a, 0);
            return;
        }
        case op::Call: {
            // The argument becomes x for the body. The slot x had before, looked up first among
            // the line's assignments and then in the machine's variables, goes onto m_calls, a
            // stack so that nested calls each find their own.
            const std::uint32_t argument = Pop();
            Call call{false, 0};
            for (auto it = m_assigned.rbegin(); it != m_assigned.rend(); ++it) {
                if (it->first == "x") {
                    call = {true, it->second};
                    break;
                }
            }
            if (!call.hadX) {
                if (const double* x = m_machine.Variables().Find("x")) call = {true, Constant(*x)};
            }
            m_calls.push_back(call);
            m_assigned.emplace_back("x", argument);
            return;
        }
        default: return;
    }
}

void Recorder::Function(OpCode code) {
    Sync();
    // The angle unit in force now goes into the instruction as aux, so a later change of mode in
    // the same line does not alter it.
    const std::int32_t angle = m_machine.CurrentModes().Angle();
    switch (code) {
        case op::Sin: Emit(Operation::Sin, angle, Pop(), 0); return;
        case op::Cos: Emit(Operation::Cos, angle, Pop(), 0); return;
        case op::Tan: Emit(Operation::Tan, angle, Pop(), 0); return;
        case op::Asin: Emit(Operation::Asin, angle, Pop(), 0); return;
        case op::Acos: Emit(Operation::Acos, angle, Pop(), 0); return;
        case op::Atan: Emit(Operation::Atan, angle, Pop(), 0); return;
        case op::Pow: {
            const std::uint32_t exponent = Pop();
            const std::uint32_t base = Pop();
            Emit(Operation::Pow, 0, base, exponent);
            return;
        }
        case op::Sqr: Emit(Operation::Sqr, 0, Pop(), 0); return;
        case op::Cube: Emit(Operation::Cube, 0, Pop(), 0); return;
        case op::Sqrt: Emit(Operation::Sqrt, 0, Pop(), 0); return;
        case op::Exp: Emit(Operation::Exp, 0, Pop(), 0); return;
        case op::Log: Emit(Operation::Log, 0, Pop(), 0); return;
        case op::Log10: Emit(Operation::Log10, 0, Pop(), 0); return;
        case op::Abs: Emit(Operation::Abs, 0, Pop(), 0); return;
        case op::Fak: Emit(Operation::Fak, 0, Pop(), 0); return;
        case op::Int:
        case op::Fract: {
            const std::uint32_t a = Pop();
            CheckInteger(a, integer_rule::SignedLimit);
            Emit(code == op::Int ? Operation::Int : Operation::Fract, 0, a, 0);
            return;
        }
        case op::Fix:
            // The program and its ReadBack instructions hold the fixed decimals as plain numbers,
            // the same for all rows, so a count that varies by row cannot be recorded.
            if (!IsConstant(Pop())) Abandon("the fixed decimals are set from a row's value");
            return;
        default: return;  // the modes: no value is taken
    }
}

void Recorder::Assign() {
    Sync();
    // The slot goes straight back, so the value stays on the stack and shares its slot with the
    // variable; with nothing above the floor it is Pop's missing constant.
    const std::uint32_t value = Pop();
    Push(value);
    m_assigned.emplace_back(std::string(m_machine.PendingName()), value);
}

void Recorder::Load(std::string_view name, bool lent) {
    Sync();
    if (!lent) {
        Push(VariableSlot(name));
        return;
    }
    for (std::size_t c = 0; c < m_columns.size(); ++c) {
        if (m_columns[c] == name) {
            Push(ColumnSlot(c));
            return;
        }
    }
    Abandon("a lent name is no column");
    Push(Constant(0.0));
}

void Recorder::LoadLastResult() {
    Sync();
    Push(m_lastResult);
}

void Recorder::StatementValue() {
    Sync();
    m_lastResult = m_machine.Values().Count() ? Pop() : Constant(0.0);
    const std::int32_t mode = m_machine.CurrentModes().Output();
    if (mode == op::Hex || mode == op::Bin || mode == op::Chr) CheckInteger(m_lastResult, integer_rule::BitsLimit);
}

// The failing value is the shadow's top when nothing was pushed since the
// last hook; otherwise it was a constant pushed since, and the failure is
// the line's own, in every row.
void Recorder::CheckFailed() {
    if (m_shadow.size() == m_machine.Values().Height() + 1) {
        const std::uint32_t slot = m_shadow.back();
        m_shadow.pop_back();
        // A value that varies by row may pass the check in another row, where the line would go
        // on, so one recording cannot serve both.
        if (!IsConstant(slot)) Abandon("a value check fails for the recorded row");
    }
    Sync();
}

// The caller's stack is back as it was before the call; the body's
// statement has set the last result, and its text is the value's.
void Recorder::CallEnds() {
    const std::size_t height = m_machine.Values().Height();
    // Entries the body left above the caller's height are dropped first; Sync would take them for
    // lost values and abandon.
    if (m_shadow.size() > height) m_shadow.resize(height);
    Sync();
    // After a failure the outcome's text is read as a number once and kept as a constant.
    // Otherwise the reading becomes an instruction on the last result, with the mode and decimals
    // in force now.
    if (m_machine.CurrentOutcome().HasFailed()) {
        Push(Constant(ReadDecimal(m_machine.CurrentOutcome().Text())));
    } else {
        Emit(Operation::ReadBack, m_machine.CurrentModes().Output(), m_lastResult, 0, m_machine.CurrentModes().Fix());
    }
    if (m_calls.empty()) {
        Abandon("a call ended that did not begin");
        return;
    }
    const Call call = m_calls.back();
    m_calls.pop_back();
    // The engine puts back the x the caller had, or removes it.
    for (auto it = m_assigned.rbegin(); it != m_assigned.rend(); ++it) {
        if (it->first == "x") {
            // base() of a reverse iterator points one past the element it names, so
            // next(it).base() is the entry just found.
            m_assigned.erase(std::next(it).base());
            break;
        }
    }
    if (call.hadX) m_assigned.emplace_back("x", call.x);
}

void Recorder::Abandon(std::string_view reason) {
    if (m_reason.empty()) m_reason.assign(reason);
}

bool Recorder::Finish() {
    const ValueStack& values = m_machine.Values();
    if (m_shadow.size() > values.Height()) Abandon("the stack lost a value the recorder did not see taken");
    // Compares every shared entry, not just the top few. Values the machine pushed after the last
    // hook have no shadow entry and are passed over.
    for (std::size_t i = 0; i < m_shadow.size() && i < values.Height(); ++i) {
        if (!SameBits(m_out.slots[m_shadow[i]].value, values.At(i)))
            Abandon("a recorded value differs from the engine's");
    }
    if (!SameBits(m_out.slots[m_lastResult].value, m_machine.LastResult())) {
        Abandon("the recorded last result differs from the engine's");
    }
    // The outcome is copied even when the recording was abandoned; only the return value tells the
    // two apart.
    m_out.lastResult = m_lastResult;
    m_out.failed = m_machine.CurrentOutcome().HasFailed();
    m_out.message = m_machine.CurrentOutcome().Message();
    m_out.text = m_machine.CurrentOutcome().Text();
    m_out.outputMode = m_machine.CurrentModes().Output();
    m_out.fix = m_machine.CurrentModes().Fix();
    CopyNotes(m_machine.Notes(), m_out.notes);
    return m_reason.empty();
}

std::vector<std::size_t> Recorder::ColumnsRead() const {
    std::vector<std::size_t> read;
    for (std::size_t c = 0; c < m_columnSlots.size(); ++c) {
        if (m_columnSlots[c] != NoSlot) read.push_back(c);
    }
    return read;
}
