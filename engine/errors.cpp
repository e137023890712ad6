// The outcome of a statement: the one place that ends one early, and the
// error detection that leads there.
//
// Every early end empties the operator stack and keeps the value and name
// stacks, which the next line meets. A statement that runs to its end sets
// its value as the result in EvaluateStatements (loop.cpp).
#include "machine.h"

// The value check's failure: the value is taken off and the message set;
// the caller ends the statement with it (EndWithMessage).
bool Machine::ValueIsMissing() {
    PopValue();
    m_outcome.SetMessage("value");
    return false;
}

// The statement's text is the message, or "0" for the errors that answer so.
Machine::Step Machine::Fail(std::string_view detail, std::string_view name, FailText text) {
    m_outcome.SetMessage(detail, name);
    const std::string_view answer =
        text == FailText::Message ? std::string_view(m_outcome.Message()) : std::string_view("0");
    return EndStatement(answer, Outcome::Failed);
}

// A bound was reached: the statement ends as a whole, through every body
// evaluation it is nested in, applying nothing more on the way out.
Machine::Step Machine::AbortStatement(std::string_view detail) {
    if (m_pRecorder) m_pRecorder->Abandon("the line reaches a bound");
    m_line.Abort();
    return Fail(detail, {}, FailText::Message);
}
