// The notes' names and texts, for the front ends.
#include <string>

#include "evaluator.h"
#include "integer_rule.h"

namespace {
std::string Quoted(std::string_view text) { return "'" + std::string(text) + "'"; }

std::string ExtraArgumentText(std::string_view function) {
    bool pow = function.size() == 3 && (function[0] | 0x20) == 'p' && (function[1] | 0x20) == 'o' &&
               (function[2] | 0x20) == 'w';
    std::string name = function.empty() ? std::string("the function") : std::string(function);
    return name + (pow ? " takes two arguments" : " takes one argument") + "; the others are left on the stack";
}

// The subject is the value's shortest exact form, so reading it back gives
// the value the integer was made of.
std::string WrappedText(std::string_view value) {
    std::string integer = integer_rule::IntegerText(ReadDecimal(value));
    std::string text = std::string(value) + " is outside the 32-bit range; its integer ";
    return text + (integer == "0" ? "became 0" : "wrapped to " + integer);
}

std::string KindText(const Note& note) {
    switch (note.kind) {
        case NoteKind::MissingOperand: return "missing operand: the largest double, 1.797693134862316e+308, was used";
        case NoteKind::LeftOver: return std::string(note.subject) + " left for the next line";
        case NoteKind::EarlierLeftOver:
            return "the value " + std::string(note.subject) + ", left by an earlier line, was used";
        case NoteKind::UnmatchedClose: return "')' closes no group";
        case NoteKind::ExtraArgument: return ExtraArgumentText(note.subject);
        case NoteKind::DroppedOperand:
            return "no operator before " + Quoted(note.subject) + ": the operand before it is dropped";
        case NoteKind::HiddenError:
            if (note.function.empty()) return "a statement before ';' failed: " + std::string(note.subject);
            return std::string(note.subject);
        case NoteKind::IntegerWrapped: return WrappedText(note.subject);
        case NoteKind::UnclosedGroup:
            if (note.subject.empty()) return "'(' is not closed: the end of the line closes it";
            return "the '(' of " + std::string(note.subject) + " is not closed: the end of the line closes it";
    }
    return std::string(NoteKindName(note.kind));
}
}  // namespace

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
        case NoteKind::UnclosedGroup: return "unclosed-group";
    }
    return "note";
}

// A note from a user function's body says so first: its place is the call.
std::string NoteText(const Note& note) {
    std::string text = KindText(note);
    if (note.function.empty()) return text;
    return "in " + std::string(note.function) + ": " + text;
}
