/*
 * Runs a recorded program over blocks of rows, one whole instruction after another, and marks the
 * rows in which a column value or a result is not ordinary or, when asked, a value does not fit
 * its integer limit. Apply gives an operation's result for a single row; RunKernel does a block at
 * a time and falls back on Apply where there is no array form. A Workspace lays out its blocks
 * once and can then run many times. Instructions keep their recorded order, because later ones
 * read the blocks that earlier ones wrote.
 */
#include "replay.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "crmath.h"
#include "crmath_arrays.h"
#include "integer_rule.h"
#include "machine.h"
#include "read_back.h"
#include "replay_kernels.h"
#include "result_text.h"
#include "value_rules.h"

namespace program {

// The recorder and the element loop both take their results from here, so the kernels and array
// entries have to agree with it. Operations of one operand ignore b, and integer results come back
// converted to double.
double Apply(const Instruction& instruction, double a, double b) {
    using namespace value_rules;
    using integer_rule::IntegerOf;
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
        case Operation::ReadBack: {
            // A new string for each call; RunKernel passes the workspace's own instead, so that
            // its allocation is reused from row to row.
            std::string text;
            return ReadBack(a, aux, instruction.fix, text);
        }
    }
    return 0.0;
}

}  // namespace program

namespace replay {

using program::Operation;
using program::SlotKind;

namespace {
// Whether a value made an integer wraps, as the machine's note tells.
bool Wraps(double value, double limit) { return !integer_rule::Fits(value, limit); }

// An angle in the unit aux, in place, into radians or out of them.
void ToRadiansInPlace(std::int32_t unit, const double* a, double* out, std::size_t n) {
    for (std::size_t r = 0; r < n; ++r) out[r] = value_rules::ToRadians(unit, a[r]);
}
void FromRadiansInPlace(std::int32_t unit, double* out, std::size_t n) {
    if (unit == op::Rad) return;
    for (std::size_t r = 0; r < n; ++r) out[r] = value_rules::FromRadians(unit, out[r]);
}

// A function of the math library over the block: its entry over arrays,
// with the angle unit's conversion before or after it as Apply has it.
using ArrayEntry = void (*)(std::span<const double>, std::span<double>);
void RunFunction(ArrayEntry entry, const double* a, double* out, std::size_t n) {
    entry(std::span<const double>(a, n), std::span<double>(out, n));
}
void RunAngleFunction(ArrayEntry entry, std::int32_t unit, const double* a, double* out, std::size_t n) {
    if (unit == op::Rad) {
        RunFunction(entry, a, out, n);
        return;
    }
    // The converted angles go into out and not back into a, because a may be the caller's column
    // or a block that another instruction still reads. The function then has out as both input and
    // output, which its entry must allow.
    ToRadiansInPlace(unit, a, out, n);
    RunFunction(entry, out, out, n);
}
void RunInverseAngleFunction(ArrayEntry entry, std::int32_t unit, const double* a, double* out, std::size_t n) {
    RunFunction(entry, a, out, n);
    FromRadiansInPlace(unit, out, n);
}

// How an instruction's block went: its loop checked the results too, and
// found all ordinary or not; or the results are still to be checked.
enum class Ran { Ordinary, NotAllOrdinary, Unchecked };
Ran Checked(bool anyUnordinary) { return anyUnordinary ? Ran::NotAllOrdinary : Ran::Ordinary; }

// The instructions the vector builds or the math library's entries over
// arrays take; every other one goes element by element through Apply.
Ran RunKernel(const Kernels& kernels, const program::Instruction& instruction, const double* a, const double* b,
              double* out, std::size_t n, std::string& text) {
    const std::int32_t aux = instruction.aux;
    switch (instruction.operation) {
        case Operation::Sin: RunAngleFunction(crmath::arrays::Sin, aux, a, out, n); return Ran::Unchecked;
        case Operation::Cos: RunAngleFunction(crmath::arrays::Cos, aux, a, out, n); return Ran::Unchecked;
        case Operation::Tan: RunAngleFunction(crmath::arrays::Tan, aux, a, out, n); return Ran::Unchecked;
        case Operation::Asin: RunInverseAngleFunction(crmath::arrays::Asin, aux, a, out, n); return Ran::Unchecked;
        case Operation::Acos: RunInverseAngleFunction(crmath::arrays::Acos, aux, a, out, n); return Ran::Unchecked;
        case Operation::Atan: RunInverseAngleFunction(crmath::arrays::Atan, aux, a, out, n); return Ran::Unchecked;
        case Operation::Exp: RunFunction(crmath::arrays::Exp, a, out, n); return Ran::Unchecked;
        case Operation::Log: RunFunction(crmath::arrays::Log, a, out, n); return Ran::Unchecked;
        case Operation::Log10: RunFunction(crmath::arrays::Log10, a, out, n); return Ran::Unchecked;
        case Operation::Pow:
            crmath::arrays::Pow(std::span<const double>(a, n), std::span<const double>(b, n),
                                std::span<double>(out, n));
            return Ran::Unchecked;
        case Operation::ReadBack:
            // The quick way is for decimal output without fixed decimals (fix below 0). When it
            // returns true, the rows flagged in slow are written again by ReadBack: with flags 0,
            // 1, 0, 0 only out[1] is redone. slow has BlockRows places, so n must not exceed that.
            if (aux == op::Dec && instruction.fix < 0) {
                std::uint8_t slow[BlockRows];
                if (kernels.quickReadBack(a, out, slow, n)) {
                    for (std::size_t r = 0; r < n; ++r) {
                        if (slow[r]) out[r] = ReadBack(a[r], aux, instruction.fix, text);
                    }
                }
                return Ran::Unchecked;
            }
            for (std::size_t r = 0; r < n; ++r) out[r] = ReadBack(a[r], aux, instruction.fix, text);
            return Ran::Unchecked;
        case Operation::Add: return Checked(kernels.add(a, b, out, n));
        case Operation::Subtract: return Checked(kernels.subtract(a, b, out, n));
        case Operation::Multiply: return Checked(kernels.multiply(a, b, out, n));
        case Operation::Divide: return Checked(kernels.divide(a, b, out, n));
        case Operation::Sqrt: return Checked(kernels.sqrt(a, out, n));
        case Operation::Negate: return Checked(kernels.negate(a, out, n));
        case Operation::Abs: return Checked(kernels.abs(a, out, n));
        case Operation::Sqr: return Checked(kernels.square(a, out, n));
        default:
            // Operations of one operand read b[r] here too, which works because Emit gave them a b
            // equal to a.
            for (std::size_t r = 0; r < n; ++r) out[r] = program::Apply(instruction, a[r], b[r]);
            return Ran::Unchecked;
    }
}
}  // namespace

// Each constant an instruction reads has its block, filled once, and so
// has each result and the last result.
Workspace::Workspace(const program::Program& program)
    : m_program(program), m_data(program.slots.size(), nullptr), m_bad(BlockRows) {
    // Room goes only to slots that an instruction or the last result names; a constant that was
    // folded away takes none. The last result is marked by itself, as it may be a constant no
    // instruction touches.
    std::vector<bool> needed(program.slots.size(), false);
    needed[program.lastResult] = true;
    for (const program::Instruction& instruction : program.code) {
        needed[instruction.a] = needed[instruction.b] = needed[instruction.out] = true;
    }
    std::size_t blocks = 0;
    // Columns are not counted, since Run points them at the caller's data: 2 constants, 3 results
    // and 1 column, all needed, make 5 blocks.
    for (std::size_t s = 0; s < program.slots.size(); ++s)
        blocks += needed[s] && program.slots[s].kind != SlotKind::Column;
    // Sized once, before pointers into it are taken; growing it later could move the values and
    // leave those pointers dangling.
    m_storage.resize(blocks * BlockRows);
    std::size_t next = 0;
    for (std::size_t s = 0; s < program.slots.size(); ++s) {
        const program::Slot& slot = program.slots[s];
        if (slot.kind == SlotKind::Column || !needed[s]) continue;
        double* block = m_storage.data() + next * BlockRows;
        ++next;
        // This one filling lasts for all runs, because Run writes only to the blocks of results.
        if (slot.kind == SlotKind::Constant) std::fill(block, block + BlockRows, slot.value);
        m_data[s] = block;
    }
    // m_data holds pointers to const, so the writable ones are kept apart, one for each
    // instruction in code order, as Run indexes them.
    for (const program::Instruction& instruction : program.code)
        m_resultBlocks.push_back(const_cast<double*>(m_data[instruction.out]));
}

// Computes count rows from row first on. count must not exceed BlockRows, and columns is indexed
// by the column numbers the recorder was given, not by the order in which the line read them.
void Workspace::Run(std::span<const double* const> columns, std::size_t first, std::size_t count, bool integerChecks,
                    double* resultInto) {
    const Kernels& kernels = ChosenKernels();
    // m_anyBad tells whether the run before left marks, so the clearing is skipped when it left
    // none. The whole of m_bad is cleared, as that run may have had a larger count.
    if (m_anyBad) std::fill(m_bad.begin(), m_bad.end(), std::uint8_t{0});
    m_anyBad = false;
    // Tests the block as a whole first and marks single rows only when that finds something, so an
    // ordinary block costs one pass.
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
        // Only the program's final instruction can write straight into the caller's room, and only
        // if its result is the last result; otherwise resultInto is left untouched. m_data follows
        // the change, so that the integer checks below read the values where they now are.
        if (i + 1 == m_program.code.size() && resultInto && instruction.out == m_program.lastResult) {
            out = resultInto;
            m_data[instruction.out] = out;
        }
        switch (RunKernel(kernels, instruction, a, b, out, count, m_text)) {
            case Ran::Ordinary: break;
            case Ran::NotAllOrdinary:
                kernels.markUnordinary(out, m_bad.data(), count);
                m_anyBad = true;
                break;
            case Ran::Unchecked: checkValues(out); break;
        }
    }
    if (!integerChecks) return;
    // Checks name column and result slots only, and both have their values by now, as all
    // instructions have run.
    for (const program::IntegerCheck& check : m_program.integerChecks) {
        const double* values = m_data[check.slot];
        for (std::size_t r = 0; r < count; ++r) {
            // A check whose recorded value wrapped marks every row, even one whose own value fits,
            // as the program carries the recorded row's notes.
            const bool wraps = Wraps(values[r], check.limit) || check.wrapped;
            m_bad[r] |= static_cast<std::uint8_t>(wraps);
            m_anyBad = m_anyBad || wraps;
        }
    }
}

}  // namespace replay
