// The reduction at ")": the operators of a group applied from the top
// down, that is right to left; "+", "-", "*" and "/" correct for that by
// looking at the operator below them, so chains of them come out left to
// right. Included by the loop alone, so that the compiler can put it into
// the scan: the MinGW builds otherwise call it, at every ")".
#pragma once

#include "machine.h"

// Applies every operator down to the nearest "Stop" under an applied one and
// removes that "Stop". The four arithmetic operators, most of every line,
// and the group markers, which apply nothing, are taken here; ApplyOperator
// takes the rest, so where it is not inlined (the 32-bit build) the common
// codes make no call.
template <bool Recording>
inline Machine::Step Machine::ReduceGroup() {
    for (;;) {
        OpCode code = m_opStack.PopOr(op::Err);
        OpCode below = m_opStack.TopOr(op::Stop);
        if (code == op::Stop) {
            if (below == op::Stop) break;
            continue;
        }
        const operators::Traits traits = operators::OneCharacterTraits(code);
        if (traits.chain != operators::Chain::None) {
            ApplyChained<Recording>(traits, below);
        } else if (ApplyOperator<Recording>(code) == Step::End) {
            return Step::End;
        }
        if (below == op::Stop) break;
    }
    if (!CheckValue()) {
        if constexpr (Recording) m_pRecorder->CheckFailed();
        return EndWithMessage();
    }
    if (m_opStack.Count()) m_opStack.Pop();
    return Step::Next;
}

// "+", "-", "*" or "/" (traits are its own), inverted when its chain's
// inverse operator is below it.
template <bool Recording>
inline void Machine::ApplyChained(operators::Traits traits, OpCode below) {
    const operators::Traits under = operators::OneCharacterTraits(below);
    bool inverted = under.chain == traits.chain && under.inverse;
    bool forward = traits.inverse == inverted;  // applies as "+" or "*"
    if constexpr (Recording) m_pRecorder->Chained(traits.chain == operators::Chain::Sum, forward);
    if (traits.chain == operators::Chain::Sum) {
        CombineTopValues([forward](double a, double b) { return forward ? a + b : a - b; });
    } else {
        CombineTopValues([forward](double a, double b) { return forward ? a * b : a / b; });
    }
}
