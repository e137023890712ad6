// The outcome of the statement last ended: its result text and whether it
// failed, the session's latest error message, and the value of the last
// statement that ran to its end ("@"). Once a line is over they are the
// line's, for the caller and for the lines after it.
#pragma once

#include <string>
#include <string_view>

#include "evaluator.h"

class Outcome {
public:
    enum Ending { Succeeded, Failed };

    // The result text: a value in the output mode, a command's or a
    // definition's text, or what a failed statement answers.
    const std::string& Text() const { return m_sText; }
    bool HasFailed() const { return m_bFailed; }
    // Empty until the first error; a statement that succeeds leaves it.
    const std::string& Message() const { return m_sMessage; }
    double LastResult() const { return m_dLastResult; }

    // A statement that ran to its end with value; its text is written
    // next, in NewText.
    void RanToEnd(double value) {
        m_dLastResult = value;
        m_bFailed = false;
    }
    // Every early end. text may be Text() itself, built in place.
    void End(std::string_view text, Ending ending) {
        if (text.data() != m_sText.data()) m_sText.assign(text);
        m_bFailed = ending == Failed;
    }
    // The result text, emptied, for a writer that builds it in place.
    std::string& NewText() {
        m_sText.clear();
        return m_sText;
    }
    // The message of an error: the error prefix, then detail and name.
    void SetMessage(std::string_view detail, std::string_view name = {}) {
        m_sMessage.assign(Evaluator::ErrorPrefix).append(detail).append(name);
    }
    // A saved state's (state.cpp): what a line left for the next one.
    void Restore(const std::string& message, double lastResult, bool failed) {
        if (m_sMessage != message) m_sMessage = message;
        m_dLastResult = lastResult;
        m_bFailed = failed;
    }

private:
    std::string m_sText;
    std::string m_sMessage;
    double m_dLastResult = 0.0;
    bool m_bFailed = false;
};
