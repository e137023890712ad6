// The modes a line's words set and every later line keeps: how results are
// written (the output mode and the fixed decimals) and what unit angles are
// in. The words that set them are functions (functions.cpp); "#" puts the
// output mode and the angle unit back.
#pragma once

#include <algorithm>
#include <cstdint>

#include "evaluator.h"
#include "opcode.h"

class Modes {
public:
    // Decimals written after the point; -1: the free format.
    std::int32_t Fix() const { return m_nFix; }
    // op::Dec, op::Hex, op::Bin or op::Chr.
    std::int32_t Output() const { return m_nOutputMode; }
    // op::Rad, op::Deg or op::Gon.
    std::int32_t Angle() const { return m_nAngleMode; }

    // A negative count is the free format; more than Evaluator::MaxFix is
    // MaxFix.
    void SetFix(std::int32_t count) { m_nFix = count < 0 ? -1 : std::min(count, std::int32_t{Evaluator::MaxFix}); }
    void SetOutput(OpCode mode) { m_nOutputMode = mode; }
    void SetAngle(OpCode unit) { m_nAngleMode = unit; }
    // "#": the output mode and angle unit a new engine has; the fixed
    // decimals stay.
    void Reset() {
        m_nOutputMode = op::Dec;
        m_nAngleMode = op::Rad;
    }
    // A saved state's (state.cpp), as it was saved.
    void Restore(std::int32_t fix, std::int32_t output, std::int32_t angle) {
        m_nFix = fix;
        m_nOutputMode = output;
        m_nAngleMode = angle;
    }

private:
    std::int32_t m_nFix = -1;
    std::int32_t m_nOutputMode = op::Dec;
    std::int32_t m_nAngleMode = op::Rad;
};
