// The one way into the process's engine.
#pragma once

#include <windows.h>
#include <ole2.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace mintor {

// Evaluates one line on theEvaluator and reads its result text as a decimal
// number. Callers on any thread are served one at a time: the engine has no
// locks of its own, and a client may reach an object from several threads
// without going through the platform's apartments. Fails only when memory
// runs out; a malformed line is a result of 0, not a failure.
HRESULT EvaluateOnEngine(std::wstring_view expression, double& value) noexcept;

// One of a line's notes, copied out of the engine.
struct NoteRecord {
    std::string kind;  // "missing-operand", ...
    std::uint32_t at;  // offset in the line, from 0
    std::string text;  // one English sentence
};

// Everything one line gave, in the engine's Latin-1 bytes, taken while the
// engine is still held: no other caller's line can come between the line
// and what is read of it.
struct LineOutcome {
    double value = 0.0;  // the result text read as Eval reads it
    bool failed = false;  // the line's last statement ended in an error
    std::string text;
    std::string message;  // the line's error message; empty when it did not fail
    std::vector<NoteRecord> notes;
};

// Which parts of a LineOutcome a caller needs; the value and the failed
// flag always come.
enum OutcomeParts : unsigned { OutcomeText = 1, OutcomeMessage = 2, OutcomeNotes = 4 };

// As above, with the parts asked for. Fails only when memory runs out.
HRESULT EvaluateOnEngine(std::wstring_view expression, unsigned parts, LineOutcome& outcome) noexcept;

}  // namespace mintor
