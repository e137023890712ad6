// What must hold of a line's notes: they lie inside the line, and the line's
// outcome is the same on an engine that records none.
#pragma once

#include <string_view>

#include "machine.h"

class Evaluator;

class NoteInvariants {
public:
    NoteInvariants() { m_silent.KeepNotes(false); }

    // Evaluates line on the engine that records no notes, and checks the
    // notes of the line engine just evaluated, and that both engines answered
    // alike; aborts with a description on a breach.
    void AfterLine(const Evaluator& engine, std::string_view line, std::string_view result);

private:
    Machine m_silent;
};
