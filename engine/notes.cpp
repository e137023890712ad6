// The notes' names and texts, for the front ends.
#include "evaluator.h"

std::string_view NoteKindName(NoteKind kind) {
    switch (kind) {
        case NoteKind::MissingOperand: return "missing-operand";
        case NoteKind::LeftOver: return "left-over";
        case NoteKind::EarlierLeftOver: return "earlier-left-over";
        case NoteKind::UnmatchedClose: return "unmatched-close";
        case NoteKind::ExtraArgument: return "extra-argument";
        case NoteKind::DroppedOperand: return "dropped-operand";
        case NoteKind::HiddenError: return "hidden-error";
        case NoteKind::IntegerWrapped: return "integer-wrapped";
    }
    return "note";
}

std::string NoteText(const Note& note) {
    std::string text(NoteKindName(note.kind));
    if (!note.subject.empty()) text.append(": ").append(note.subject);
    return text;
}
