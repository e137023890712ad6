#include "calculator.h"

#include "latin1.h"

LineResult Calculator::Evaluate(std::string_view line) {
    // The engine takes NUL-terminated text at its other entry point, so a
    // NUL ends the line here too: both see the same expression.
    line = line.substr(0, line.find('\0'));
    const std::string_view input = m_bPassBytes ? line : latin1::FromUtf8(line, m_sConverted, m_rejected);
    const std::string_view text = m_engine.Evaluate(input);
    return {text,  m_engine.LastLineFailed(), m_engine.Message(),     m_rejected,
            input, m_engine.Notes(),          m_engine.NotesNotKept()};
}

void Calculator::AppendText(std::string& out, std::string_view latin1) const {
    if (m_bPassBytes) {
        out.append(latin1);
    } else {
        latin1::AppendAsUtf8(out, latin1);
    }
}
