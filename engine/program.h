// The compiled form of a line: the value operations the engine's pass over
// it performed, in order, over slots that each hold one value of a row.
// A slot is a column's value, a constant (the same in every row: literals,
// the setup's variables, whatever the line computed from those alone), or
// the result of one instruction.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "compiled.h"
#include "opcode.h"

namespace program {

// clang-format off
enum class Operation : std::uint8_t {
    // Two operands, a and b.
    Add, Subtract, Multiply, Divide, Pow, Remainder, And, Or, Xor, Compare,
    // One operand, a.
    Negate, Not, BitNot, Sin, Cos, Tan, Asin, Acos, Atan, Sqr, Cube, Sqrt, Exp, Log, Log10, Abs, Int, Fract,
    Fak,
    // A user function's value: a's result text in the output mode and fixed
    // decimals of aux and fix, read back as a number.
    ReadBack,
};
// clang-format on

constexpr bool TakesTwo(Operation operation) { return operation <= Operation::Compare; }

struct Instruction {
    Operation operation;
    std::int32_t aux;    // the comparison's code, the angle unit, or the output mode
    std::int32_t fix;    // ReadBack's fixed decimals
    std::uint32_t a, b;  // operand slots (b unused for one operand)
    std::uint32_t out;   // the result's slot
};

enum class SlotKind : std::uint8_t { Constant, Column, Result };

struct Slot {
    SlotKind kind;
    std::uint32_t column;  // for SlotKind::Column
    double value;          // a constant's value; for the others, the recorded row's
};

// Where notes are asked for, a value made an integer with a note when it
// does not fit below limit: the note names the value, so the row's notes are
// the recorded ones only when neither the row's nor the recorded row's wraps.
struct IntegerCheck {
    std::uint32_t slot;
    double limit;
    bool wrapped;
};

struct Program {
    std::vector<Slot> slots;
    std::vector<Instruction> code;
    std::vector<IntegerCheck> integerChecks;
    // The outcome of every row the guards let through.
    std::uint32_t lastResult = 0;  // the slot "@" holds at the end
    bool failed = false;
    std::string message;
    std::string text;  // the text when the last statement failed
    std::int32_t outputMode = op::Dec;
    std::int32_t fix = -1;
    std::vector<RowNote> notes;
};

// The value of one instruction, for the recorder's constants and checks
// and for the replay's scalar way.
double Apply(const Instruction& instruction, double a, double b);

}  // namespace program
