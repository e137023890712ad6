#include "note_invariants.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "evaluator.h"

namespace {
[[noreturn]] void Breach(const char* what, std::string_view line, std::string_view detail) {
    std::fprintf(stderr, "invariant broken: %s\nline (%zu bytes): %.200s\ndetail: %.200s\n", what, line.size(),
                 std::string(line).c_str(), std::string(detail).c_str());
    std::abort();
}
}  // namespace

void NoteInvariants::AfterLine(const Evaluator& engine, std::string_view line, std::string_view result) {
    std::string_view silentResult = m_silent.Evaluate(line, nullptr);
    if (silentResult != result) Breach("result differs without notes", line, silentResult);
    if (m_silent.LastLineFailed() != engine.LastLineFailed()) Breach("failed flag differs without notes", line, result);
    if (m_silent.Message() != engine.Message()) Breach("message differs without notes", line, m_silent.Message());
    if (!m_silent.Notes().empty() || m_silent.NotesNotKept()) Breach("notes recorded while switched off", line, result);

    if (engine.Notes().size() > Evaluator::MaxNotes) Breach("more notes kept than MaxNotes", line, result);
    // A failed line drops the hidden errors it kept, which can leave room.
    if (engine.NotesNotKept() && engine.Notes().size() != Evaluator::MaxNotes && !engine.LastLineFailed()) {
        Breach("notes not kept while there was room", line, result);
    }
    for (const Note& note : engine.Notes()) {
        if (note.at > line.size()) Breach("note beyond the line's end", line, NoteText(note));
        if (note.subject.size() > NoteLog::SubjectBytes) Breach("note subject longer than its storage", line, result);
        if (note.function.size() > NoteLog::FunctionBytes)
            Breach("note function longer than its storage", line, result);
        if (NoteText(note).empty()) Breach("note without text", line, result);
    }
}
