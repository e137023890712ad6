/*
 * Evaluates a line for one row at a time in the engine, so that each row starts from the same
 * setup state. The columns' names are entered once in a lent table, and their value slots are
 * kept; Run then writes the row's values through those slots, evaluates, copies out the outcome
 * and restores the engine.
 */
#include "row_runner.h"

// The setup is kept by reference and must outlive the runner. m_engine binds to *m_pOwned, so
// m_pOwned has to stay declared before it.
RowRunner::RowRunner(const EngineState& setup, std::span<const std::string> names)
    : m_setup(setup), m_pOwned(std::make_unique<Evaluator>()), m_engine(*m_pOwned) {
    m_engine.RestoreState(setup);
    LendNames(names);
}

// The borrowed engine's own state is replaced by the setup, and m_pOwned stays null.
RowRunner::RowRunner(Evaluator& engine, const EngineState& setup, std::span<const std::string> names)
    : m_setup(setup), m_engine(engine) {
    m_engine.RestoreState(setup);
    LendNames(names);
}

// Every name entered first: a reference into the table lasts only until the
// table next changes, and entering a name may move the others' values.
void RowRunner::LendNames(std::span<const std::string> names) {
    for (const std::string& name : names) m_lent.Set(name);
    m_slots.reserve(names.size());
    for (const std::string& name : names) m_slots.push_back(&m_lent.Set(name));
}

void RowRunner::Run(std::string_view line, std::span<const double* const> columns, std::size_t row,
                    const RowOutcomes& out) {
    // columns needs an entry for each name; a null one lends 0.0.
    for (std::size_t c = 0; c < m_slots.size(); ++c) *m_slots[c] = columns[c] ? columns[c][row] : 0.0;
    const std::string_view text = m_engine.Evaluate(line, &m_lent);
    const bool failed = m_engine.LastLineFailed();
    if (out.values) out.values[row] = m_engine.LastResult();
    if (out.failed) out.failed[row] = failed;
    if (out.texts) out.texts[row].assign(text);
    if (out.messages) {
        if (failed) out.messages[row].assign(m_engine.Message());
        else out.messages[row].clear();
    }
    if (out.notes) CopyNotes(m_engine.Notes(), out.notes[row]);
    // Comes after the copying, since it puts the setup's message, last result and failure flag
    // back over the row's.
    m_engine.RestoreState(m_setup);
}

void CopyNotes(std::span<const Note> notes, std::vector<RowNote>& out) {
    out.resize(notes.size());
    for (std::size_t i = 0; i < notes.size(); ++i) {
        out[i].kind = notes[i].kind;
        out[i].at = notes[i].at;
        out[i].text = NoteText(notes[i]);
    }
}
