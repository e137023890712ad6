// The compiled form's recorder: told by the machine of each value operation
// of a line before the machine performs it (the value check's failure just
// after), it keeps a slot for every value
// on the value stack (a shadow of the stack, by height) and writes each
// operation into the program over those slots. Where a line does what no
// program can replay (a command, a definition, a bound reached, a value
// check that the recorded row's own value fails, fixed decimals from a
// row's value), the recording is abandoned with the reason.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "opcode.h"

class Machine;
namespace program {
struct Program;
enum class Operation : std::uint8_t;
}  // namespace program

class Recorder {
public:
    // Records the machine's next line into out; columns are the names the
    // line's lent table holds, in column order.
    Recorder(Machine& machine, program::Program& out, const std::vector<std::string>& columns);
    // Before the line: every value on the stack is a constant.
    void Begin();
    // After it: the outcome and the notes; false when abandoned.
    bool Finish();
    const std::string& Reason() const { return m_reason; }
    // The columns the line read, in column order.
    std::vector<std::size_t> ColumnsRead() const;

    // The machine's hooks, each before what it names.
    void Chained(bool sum, bool forward);  // "+", "-", "*", "/" in a reduction
    void Operator(OpCode code);            // ApplyUnchained, and the negation
    void Function(OpCode code);            // ApplyFunction
    void Assign();                         // "=" assigns the top value
    void Load(std::string_view name, bool lent);
    void LoadLastResult();
    void StatementValue();  // a statement's value taken off as its result
    void CheckFailed();     // after the value check failed and took the top value off
    void CallEnds();        // a user function's value is pushed
    void Abandon(std::string_view reason);

private:
    std::uint32_t Constant(double value);
    std::uint32_t Pop();
    void Push(std::uint32_t slot) { m_shadow.push_back(slot); }
    void Sync();
    void Emit(program::Operation operation, std::int32_t aux, std::uint32_t a, std::uint32_t b, std::int32_t fix = 0);
    void CheckInteger(std::uint32_t slot, double limit);
    std::uint32_t ColumnSlot(std::size_t column);
    std::uint32_t VariableSlot(std::string_view name);
    bool IsConstant(std::uint32_t slot) const;

    Machine& m_machine;
    program::Program& m_out;
    const std::vector<std::string>& m_columns;
    std::vector<std::uint32_t> m_shadow;       // a slot for each value stack entry, by height
    std::vector<std::uint32_t> m_columnSlots;  // each column's slot, or NoSlot
    // The engine variables the line assigned so far, with their slots.
    std::vector<std::pair<std::string, std::uint32_t>> m_assigned;
    struct Call {
        bool hadX;
        std::uint32_t x;  // the slot of "x" before the call, if it had one
    };
    std::vector<Call> m_calls;
    std::uint32_t m_lastResult = 0;
    std::string m_reason;
};
