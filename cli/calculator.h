// One engine for the whole process, with the text conversion at its edge.
#pragma once

#include <functional>
#include <span>
#include <string>
#include <string_view>

#include "evaluator.h"
#include "latin1.h"

struct LineResult {
    std::string_view text;              // the result text, Latin-1
    bool failed;                        // the line's last statement ended in an error
    std::string_view message;           // the engine's last error message, Latin-1
    const latin1::Rejection& rejected;  // the first input character the engine could not be given
    std::string_view input;             // the line as the engine was given it, Latin-1: what notes point into
    std::span<const Note> notes;
    std::size_t notesNotKept;  // notes beyond those in notes
};

class Calculator {
public:
    // passBytes: input and output are Latin-1 already, no UTF-8 conversion.
    explicit Calculator(bool passBytes) : m_bPassBytes(passBytes) {}

    // Evaluates one line as typed or read. The views in the result are valid
    // until the next call.
    LineResult Evaluate(std::string_view line);

    // The names a line can use so far, Latin-1, for completion.
    void ForEachName(const std::function<void(std::string_view name, Evaluator::NameKind kind)>& visit) const {
        m_engine.ForEachName(visit);
    }

    // Appends Latin-1 bytes from the engine in the output encoding.
    void AppendText(std::string& out, std::string_view latin1) const;

private:
    Evaluator m_engine;
    std::string m_sConverted;
    latin1::Rejection m_rejected;
    bool m_bPassBytes;
};
