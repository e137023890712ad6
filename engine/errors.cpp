// Error detection and the early ends of a line.
//
// Every early end empties the operator stack and keeps the value and name
// stacks, which the next line meets.
#include "machine.h"

// The value check's failure: the value is taken off and the line ends.
bool Machine::ValueIsMissing() {
    PopValue();
    m_sMessage.assign(Evaluator::ErrorPrefix).append("value");
    return false;
}

Machine::Step Machine::EndLine(std::string_view text, bool failed) {
    m_opStack.Clear();
    if (text.data() != m_result.data()) m_result.assign(text);
    m_bLastLineFailed = failed;
    return Step::End;
}

// The line's text is the message, or "0" for the errors that answer so.
Machine::Step Machine::Fail(std::string_view detail, std::string_view name, bool textIsMessage) {
    m_sMessage.assign(Evaluator::ErrorPrefix).append(detail).append(name);
    return EndLine(textIsMessage ? std::string_view(m_sMessage) : std::string_view("0"), true);
}

// A bound was reached: the statement ends as a whole, through every body
// evaluation it is nested in, applying nothing more on the way out.
Machine::Step Machine::AbortStatement(std::string_view detail) {
    m_line.abortingStatement = true;
    return Fail(detail, {}, true);
}
