// The interface's side of the engine: each call handed to the machine.
#include "evaluator.h"

#include <array>

#include "command_table.h"
#include "machine.h"
#include "operator_table.h"

VariableTable::VariableTable() : m_pNames(std::make_unique<NameTable<double>>()) {}
VariableTable::~VariableTable() = default;
double& VariableTable::Set(std::string_view name) { return m_pNames->Set(name); }
const double* VariableTable::Find(std::string_view name) const {
    const NameTable<double>& names = *m_pNames;
    return names.Find(name);
}

Evaluator::Evaluator() : m_pMachine(std::make_unique<Machine>()) {}
Machine& MachineOf(Evaluator& engine) { return *engine.m_pMachine; }
Evaluator::~Evaluator() = default;

std::string_view Evaluator::Evaluate(std::string_view expression, const VariableTable* outerVariables) {
    return m_pMachine->Evaluate(expression, outerVariables ? outerVariables->m_pNames.get() : nullptr);
}
bool Evaluator::EvaluateNumber(std::string_view expression, double& number, std::string_view& text,
                               const VariableTable* outerVariables) {
    return m_pMachine->EvaluateNumber(expression, outerVariables ? outerVariables->m_pNames.get() : nullptr, number,
                                      text);
}
bool Evaluator::LastLineFailed() const { return m_pMachine->LastLineFailed(); }
const std::string& Evaluator::Message() const { return m_pMachine->Message(); }
double Evaluator::LastResult() const { return m_pMachine->LastResult(); }
std::span<const Note> Evaluator::Notes() const { return m_pMachine->Notes(); }
std::size_t Evaluator::NotesNotKept() const { return m_pMachine->NotesNotKept(); }
std::string_view Evaluator::Reset() { return m_pMachine->Reset(); }
void Evaluator::ForEachName(const std::function<void(std::string_view, NameKind)>& visit) const {
    m_pMachine->ForEachName(visit);
}

std::string_view Evaluator::OperatorCharacters() {
    static constexpr auto characters = [] {
        std::array<char, std::size(operators::Table) + operators::Punctuation.size()> all{};
        std::size_t count = 0;
        for (const operators::Row& row : operators::Table) all[count++] = row.character;
        for (char c : operators::Punctuation) all[count++] = c;
        return all;
    }();
    return std::string_view(characters.data(), characters.size());
}

std::string_view Evaluator::CommandCharacters() {
    static constexpr auto characters = [] {
        std::array<char, std::size(commands::Table)> all{};
        for (std::size_t i = 0; i < all.size(); ++i) all[i] = commands::Table[i].character;
        return all;
    }();
    return std::string_view(characters.data(), characters.size());
}
