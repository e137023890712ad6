#include "engine_entry.h"

#include "globals.h"

#include <new>
#include <string>

#include "engine_lock.h"
#include "narrow.h"

namespace mintor {
namespace {
// Statically initialised: usable before any constructor has run.
constinit EngineLock engineLock;
// The narrowed line, kept between calls so that its storage is reused.
// Guarded by engineLock.
std::string narrowedLine;

// Holds the engine for the length of one call.
class EngineHold {
public:
    EngineHold() { engineLock.Acquire(); }
    ~EngineHold() { engineLock.Release(); }
    EngineHold(const EngineHold&) = delete;
    EngineHold& operator=(const EngineHold&) = delete;
};

void CopyNotes(LineOutcome& outcome) {
    outcome.notes.clear();
    for (const Note& note : theEvaluator.Notes())
        outcome.notes.push_back(NoteRecord{std::string(NoteKindName(note.kind)), note.at, NoteText(note)});
    outcome.notesNotKept = theEvaluator.NotesNotKept();
}

// The line's number as the reading rule takes it from the result text; the
// engine leaves the text of a number that reads back as itself unwritten.
double EvaluateToNumber(const std::string& line) {
    double number = 0.0;
    std::string_view text;
    return theEvaluator.EvaluateNumber(line, number, text) ? number : ReadDecimal(text);
}

void TakeOutcome(std::string_view text, unsigned parts, LineOutcome& outcome) {
    outcome.value = ReadDecimal(text);
    outcome.failed = theEvaluator.LastLineFailed();
    if (parts & OutcomeText) outcome.text.assign(text);
    // The engine's message stays from the last line that failed; only a
    // line that failed itself has one of its own.
    if (parts & OutcomeMessage) outcome.message = outcome.failed ? theEvaluator.Message() : std::string();
    if (parts & OutcomeNotes) CopyNotes(outcome);
}
}  // namespace

HRESULT EvaluateOnEngine(std::wstring_view expression, double& value) noexcept {
    EngineHold hold;
    try {
        NarrowToWindows1252(expression, narrowedLine);
        value = EvaluateToNumber(narrowedLine);
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    } catch (...) {
        return E_UNEXPECTED;
    }
    return S_OK;
}

HRESULT EvaluateOnEngine(std::wstring_view expression, unsigned parts, LineOutcome& outcome) noexcept {
    EngineHold hold;
    try {
        NarrowToWindows1252(expression, narrowedLine);
        TakeOutcome(theEvaluator.Evaluate(narrowedLine), parts, outcome);
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    } catch (...) {
        return E_UNEXPECTED;
    }
    return S_OK;
}

}  // namespace mintor
