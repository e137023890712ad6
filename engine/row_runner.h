// One row of a compiled formula through the engine itself: the way every
// row of a line that does not compile takes, and every row whose values
// trip one of the program's guards. The runner owns an engine in the setup
// state and the lent table of the columns' names.
#pragma once

#include <cstddef>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "compiled.h"
#include "evaluator.h"

class RowRunner {
public:
    // The engine takes the setup state; names are the columns' names. The
    // first form has an engine of its own, the second borrows one.
    RowRunner(const EngineState& setup, std::span<const std::string> names);
    RowRunner(Evaluator& engine, const EngineState& setup, std::span<const std::string> names);

    // Evaluates line with the values of row lent, writes the row's outcome
    // at index row of out and restores the setup state.
    void Run(std::string_view line, std::span<const double* const> columns, std::size_t row, const RowOutcomes& out);

private:
    void LendNames(std::span<const std::string> names);

    const EngineState& m_setup;
    std::unique_ptr<Evaluator> m_pOwned;
    Evaluator& m_engine;
    VariableTable m_lent;
    std::vector<double*> m_slots;  // each name's value in m_lent
};

// The row's notes as RowOutcomes keeps them.
void CopyNotes(std::span<const Note> notes, std::vector<RowNote>& out);
