// Saving and restoring what lines carry to the next one, so that a caller
// can run many lines from one starting state (a formula over the rows of a
// table) without one line reaching the next.
//
// The common line assigns and defines nothing, so restoring must then cost
// almost nothing: the two tables are copied back only when their change
// counts say they were touched since this state was last saved or restored
// here, and copying reuses the tables' storage. The rest is a few scalars
// and the stacks, which between lines usually hold nothing.
#include <atomic>

#include "machine.h"

struct MachineState {
    // Unique in the process, so that a machine can tell whether its tables
    // were last copied from or to this very state.
    std::uint64_t serial = 0;
    VariableNames variables;
    NameTable<std::string> userFunctions;
    // The stacks' entries, bottom first.
    std::vector<OpCode> operators;
    std::vector<std::size_t> powCommas;  // see NoteLog::PowCommas
    std::vector<double> values;
    std::vector<std::string> names;
    const VariableNames* outerVariables = nullptr;
    std::string message;
    std::int32_t fix = -1;
    std::int32_t outputMode = op::Dec;
    std::int32_t angleMode = op::Rad;
    double lastResult = 0.0;
    bool lastLineFailed = false;
};

namespace {
std::uint64_t NextStateSerial() {
    static std::atomic<std::uint64_t> last{0};
    return ++last;
}

// The stacks give access to their top only: the entries are taken off into
// items and put back in their order.
template <typename S, typename T>
void CopyEntries(S& stack, std::vector<T>& items) {
    items.resize(stack.Count());
    for (std::size_t i = items.size(); i-- > 0;) items[i] = T(stack.Pop());
    for (const T& item : items) stack.Push(item);
}

template <typename S, typename T>
void Refill(S& stack, const std::vector<T>& items) {
    stack.Clear();
    for (const T& item : items) stack.Push(item);
}
}  // namespace

// Between lines only: every stack is then unsealed.
void Machine::SaveState(MachineState& state) {
    state.serial = NextStateSerial();
    m_nStateSerial = state.serial;
    state.variables = m_variables;
    state.userFunctions = m_userFunctions;
    CopyEntries(m_opStack, state.operators);
    state.powCommas = m_notes.PowCommas();
    // Taking values an earlier line left makes notes, which belong to no
    // line here: the last line's notes must stay as they are.
    NoteLog unrelated;
    m_valueStack.ReportTo(&unrelated);
    CopyEntries(m_valueStack, state.values);
    m_valueStack.ReportTo(&m_notes);
    CopyEntries(m_nameStack, state.names);
    // Taking the entries off and back moved the marks below them; between
    // lines they are at the tops (see Evaluate).
    m_opStack.MarkTop();
    m_valueStack.MarkTop();
    state.outerVariables = m_pOuterVariables;
    state.message = m_outcome.Message();
    state.fix = m_modes.Fix();
    state.outputMode = m_modes.Output();
    state.angleMode = m_modes.Angle();
    state.lastResult = m_outcome.LastResult();
    state.lastLineFailed = m_outcome.HasFailed();
}

void Machine::RestoreState(const MachineState& state) {
    // A copy carries its table's change count, so equal counts mean that
    // nothing was set or removed since the copy, when it was this state's.
    bool sameState = m_nStateSerial == state.serial;
    if (!sameState || m_variables.Changes() != state.variables.Changes()) m_variables = state.variables;
    if (!sameState || m_userFunctions.Changes() != state.userFunctions.Changes()) {
        m_userFunctions = state.userFunctions;
    }
    m_nStateSerial = state.serial;
    Refill(m_opStack, state.operators);
    m_notes.RestorePowCommas(state.powCommas);
    Refill(m_valueStack, state.values);
    Refill(m_nameStack, state.names);
    // A line begins with the stacks' marks at their tops (see Evaluate): what
    // the state holds is an earlier line's.
    m_opStack.MarkTop();
    m_valueStack.MarkTop();
    m_pOuterVariables = state.outerVariables;
    m_modes.Restore(state.fix, state.outputMode, state.angleMode);
    m_outcome.Restore(state.message, state.lastResult, state.lastLineFailed);
}

EngineState::EngineState() : m_pSaved(std::make_unique<MachineState>()) {}
EngineState::~EngineState() = default;

void Evaluator::SaveState(EngineState& state) { m_pMachine->SaveState(*state.m_pSaved); }
void Evaluator::RestoreState(const EngineState& state) { m_pMachine->RestoreState(*state.m_pSaved); }
