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
Machine::Step Machine::ApplyOperator(OpCode code) {
    switch (code) {
        case '=':
            if (m_pRecorder) [[unlikely]] m_pRecorder->Assign();
            Assign(PopValue());
            return Step::Next;
        case op::Negate:  // every negative literal: in place, no call for it
            if (m_pRecorder) [[unlikely]] m_pRecorder->Operator(code);
            ChangeTopValue([](double x) { return -x; });
            return Step::Next;
        case op::Call:
            return ApplyUnchained(code);
        default:
            if (operators::TraitsOf(code).role != operators::Role::Other) return ApplyUnchained(code);
            ApplyFunction(code);
            return Step::Next;
    }
}

Machine::Step Machine::ApplyUnchained(OpCode code) {
    if (m_pRecorder) [[unlikely]] m_pRecorder->Operator(code);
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
        case '&': case '|': case '^': {
            std::int32_t b = NotedInteger(PopValue(), BitsLimit);
            std::int32_t a = NotedInteger(PopValue(), BitsLimit);
            PushValue(code == '&' ? (a & b) : code == '|' ? (a | b) : (a ^ b));
            return Step::Next;
        }
        case '<': case '>': case op::LessEqual: case op::GreaterEqual: case op::Equal: case op::NotEqual: {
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
        case '~':
            PushValue(~NotedInteger(PopValue(), BitsLimit));
            return Step::Next;
        case op::Call: {
            double argument = PopValue();
            return CallFunction(PopName(), argument);
        }
        default:
            ApplyFunction(code);
            return Step::Next;
    }
}

// After a binary operator no marker is pushed, so the parenthesised part
// joins that operator's group. A step of the loop's own: its push goes into
// the reserve (StackReserve). Returns whether it pushed the marker.
bool Machine::OpenGroup() {
    if (m_opStack.Count() && operators::IsBinary(m_opStack.Top())) return false;
    m_opStack.PushIntoReserve(op::Stop);
    return true;
}

// "=" makes the two-character operator of the operator before it, a
// definition after ":", and an assignment otherwise; "fix=3" works like
// "fix(3)". The two-character operator replaces the one-character one.
Machine::Step Machine::HandleEquals(Statement& statement) {
    if (statement.pos == 0) return Fail("'='", {}, FailText::Zero);
    OpCode combined = operators::CodesOf(statement.text[statement.pos - 1]).pairCode;
    if (combined == 0) {
        if (m_opStack.TopOr(op::Stop) != op::Fix) m_opStack.Push('=');
        return Step::Next;
    }
    if (m_opStack.Count()) m_opStack.Pop();
    if (combined == op::Define) {
        std::string_view name = PopName();
        const auto restLength = static_cast<std::size_t>(statement.length - statement.pos - 1);
        std::string_view rest(statement.text + statement.pos + 1, restLength);
        return DefineFunction(name, rest);
    }
    m_opStack.Push(combined);
    return Step::Next;
}
