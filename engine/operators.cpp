// The operator machine: what each operator does when it is applied. The
// reduction at ")" that applies them is reduction.h; the one precedence
// rule (products and quotients first) is part of the loop.
//
// Operators wait on the stack until a ")" applies them from the top down,
// that is right to left; "+", "-", "*" and "/" correct for that by looking
// at the operator below them, so chains of them come out left to right.
#include <climits>
#include <cmath>

#include "machine.h"
#include "value_rules.h"

// Every code but the four arithmetic operators and "Stop", which
// ReduceGroup applies itself. Step::End when a user-function call ended the
// statement. The assignment first, then the rest; which of the other codes
// are operators the table says.
template <bool Recording>
Machine::Step Machine::ApplyOperator(OpCode code) {
    switch (code) {
        case '=':
            if constexpr (Recording) m_pRecorder->Assign();
            Assign(PopValue());
            return Step::Next;
        case op::Negate:  // every negative literal: in place, no call for it
            if constexpr (Recording) m_pRecorder->Operator(code);
            ChangeTopValue([](double x) { return -x; });
            return Step::Next;
        case op::Call: return ApplyUnchained<Recording>(code);
        default:
            if (operators::TraitsOf(code).role != operators::Role::Other) return ApplyUnchained<Recording>(code);
            ApplyFunction<Recording>(code);
            return Step::Next;
    }
}

template <bool Recording>
Machine::Step Machine::ApplyUnchained(OpCode code) {
    if constexpr (Recording) m_pRecorder->Operator(code);
    if (operators::TraitsOf(code).role == operators::Role::Assignment) {
        CompoundAssign(code, PopValue());
        return Step::Next;
    }
    switch (code) {
        case '%': {
            std::int32_t b = NotedInteger(PopValue(), SignedLimit);
            std::int32_t a = NotedInteger(PopValue(), SignedLimit);
            PushValue(value_rules::Remainder(a, b, ValueStack::Missing));
            return Step::Next;
        }
        case '&':
        case '|':
        case '^': {
            std::int32_t b = NotedInteger(PopValue(), BitsLimit);
            std::int32_t a = NotedInteger(PopValue(), BitsLimit);
            PushValue(code == '&' ? (a & b) : code == '|' ? (a | b) : (a ^ b));
            return Step::Next;
        }
        case '<':
        case '>':
        case op::LessEqual:
        case op::GreaterEqual:
        case op::Equal:
        case op::NotEqual: {
            double b = PopValue();
            double a = PopValue();
            PushValue(value_rules::Compare(code, a, b));
            return Step::Next;
        }
        case '!':
            if (m_valueStack.Count()) {
                double x = PopValue();
                PushValue(value_rules::Same(x, 0.0) ? 1.0 : 0.0);
            } else {
                PushValue(0.0);
            }
            return Step::Next;
        case '~': PushValue(~NotedInteger(PopValue(), BitsLimit)); return Step::Next;
        case op::Call: {
            double argument = PopValue();
            return CallFunction<Recording>(PopName(), argument);
        }
        default: ApplyFunction<Recording>(code); return Step::Next;
    }
}

// Both builds of the steps (see EvaluateStatements).
template Machine::Step Machine::ApplyOperator<false>(OpCode);
template Machine::Step Machine::ApplyOperator<true>(OpCode);
template Machine::Step Machine::ApplyUnchained<false>(OpCode);
template Machine::Step Machine::ApplyUnchained<true>(OpCode);
