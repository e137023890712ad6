#include "replay.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "crmath.h"
#include "machine.h"
#include "read_back.h"
#include "replay_kernels.h"
#include "result_text.h"
#include "value_rules.h"

namespace program {


double Apply(const Instruction& instruction, double a, double b) {
    using namespace value_rules;
    const std::int32_t aux = instruction.aux;
    switch (instruction.operation) {
        case Operation::Add: return a + b;
        case Operation::Subtract: return a - b;
        case Operation::Multiply: return a * b;
        case Operation::Divide: return a / b;
        case Operation::Pow: return crmath::Pow(a, b);
        case Operation::Remainder: return Remainder(IntegerOf(a), IntegerOf(b), ValueStack::Missing);
        case Operation::And: return IntegerOf(a) & IntegerOf(b);
        case Operation::Or: return IntegerOf(a) | IntegerOf(b);
        case Operation::Xor: return IntegerOf(a) ^ IntegerOf(b);
        case Operation::Compare: return Compare(aux, a, b);
        case Operation::Negate: return -a;
        case Operation::Not: return Same(a, 0.0) ? 1.0 : 0.0;
        case Operation::BitNot: return ~IntegerOf(a);
        case Operation::Sin: return crmath::Sin(ToRadians(aux, a));
        case Operation::Cos: return crmath::Cos(ToRadians(aux, a));
        case Operation::Tan: return crmath::Tan(ToRadians(aux, a));
        case Operation::Asin: return FromRadians(aux, crmath::Asin(a));
        case Operation::Acos: return FromRadians(aux, crmath::Acos(a));
        case Operation::Atan: return FromRadians(aux, crmath::Atan(a));
        case Operation::Sqr: return a * a;
        case Operation::Cube: return (a * a) * a;
        case Operation::Sqrt: return std::sqrt(a);
        case Operation::Exp: return crmath::Exp(a);
        case Operation::Log: return crmath::Log(a);
        case Operation::Log10: return crmath::Log10(a);
        case Operation::Abs: return std::fabs(a);
        case Operation::Int: return IntegerOf(a);
        case Operation::Fract: return a - IntegerOf(a);
        case Operation::Fak: return CountDownProduct(a);
        case Operation::ReadBack: return ReadBack(a, aux, instruction.fix);
    }
    return 0.0;
}

}  // namespace program

namespace replay {

using program::Operation;
using program::SlotKind;

namespace {
// Whether a value made an integer wraps, as the machine's note tells.
bool Wraps(double value, double limit) { return !(value > -value_rules::SignedLimit - 1.0 && value < limit); }

// The instructions the vector builds take; every other one goes element by
// element through Apply.
bool RunKernel(const Kernels& kernels, const program::Instruction& instruction, const double* a, const double* b,
               double* out, std::size_t n) {
    switch (instruction.operation) {
        case Operation::Add: kernels.add(a, b, out, n); return true;
        case Operation::Subtract: kernels.subtract(a, b, out, n); return true;
        case Operation::Multiply: kernels.multiply(a, b, out, n); return true;
        case Operation::Divide: kernels.divide(a, b, out, n); return true;
        case Operation::Sqrt: kernels.sqrt(a, out, n); return true;
        case Operation::Negate: kernels.negate(a, out, n); return true;
        case Operation::Abs: kernels.abs(a, out, n); return true;
        case Operation::Sqr: kernels.square(a, out, n); return true;
        default: return false;
    }
}
}  // namespace

// Each constant an instruction reads has its block, filled once, and so
// has each result and the last result.
Workspace::Workspace(const program::Program& program)
    : m_program(program), m_data(program.slots.size(), nullptr), m_bad(BlockRows) {
    std::vector<bool> needed(program.slots.size(), false);
    needed[program.lastResult] = true;
    for (const program::Instruction& instruction : program.code) {
        needed[instruction.a] = needed[instruction.b] = needed[instruction.out] = true;
    }
    std::size_t blocks = 0;
    for (std::size_t s = 0; s < program.slots.size(); ++s) blocks += needed[s] && program.slots[s].kind != SlotKind::Column;
    m_storage.resize(blocks * BlockRows);
    std::size_t next = 0;
    for (std::size_t s = 0; s < program.slots.size(); ++s) {
        const program::Slot& slot = program.slots[s];
        if (slot.kind == SlotKind::Column || !needed[s]) continue;
        double* block = m_storage.data() + next * BlockRows;
        ++next;
        if (slot.kind == SlotKind::Constant) std::fill(block, block + BlockRows, slot.value);
        m_data[s] = block;
    }
    for (const program::Instruction& instruction : program.code) m_resultBlocks.push_back(const_cast<double*>(m_data[instruction.out]));
}

void Workspace::Run(std::span<const double* const> columns, std::size_t first, std::size_t count, bool integerChecks) {
    const Kernels& kernels = ChosenKernels();
    if (m_anyBad) std::fill(m_bad.begin(), m_bad.end(), std::uint8_t{0});
    m_anyBad = false;
    auto checkValues = [&](const double* values) {
        if (kernels.anyUnordinary(values, count)) {
            kernels.markUnordinary(values, m_bad.data(), count);
            m_anyBad = true;
        }
    };
    for (std::size_t s = 0; s < m_program.slots.size(); ++s) {
        const program::Slot& slot = m_program.slots[s];
        if (slot.kind != SlotKind::Column) continue;
        m_data[s] = columns[slot.column] + first;
        checkValues(m_data[s]);
    }
    for (std::size_t i = 0; i < m_program.code.size(); ++i) {
        const program::Instruction& instruction = m_program.code[i];
        const double* a = m_data[instruction.a];
        const double* b = m_data[instruction.b];
        double* out = m_resultBlocks[i];
        if (!RunKernel(kernels, instruction, a, b, out, count)) {
            for (std::size_t r = 0; r < count; ++r) out[r] = program::Apply(instruction, a[r], b[r]);
        }
        checkValues(out);
    }
    if (!integerChecks) return;
    for (const program::IntegerCheck& check : m_program.integerChecks) {
        const double* values = m_data[check.slot];
        for (std::size_t r = 0; r < count; ++r) {
            const bool wraps = Wraps(values[r], check.limit) || check.wrapped;
            m_bad[r] |= static_cast<std::uint8_t>(wraps);
            m_anyBad = m_anyBad || wraps;
        }
    }
}

}  // namespace replay
