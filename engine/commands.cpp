// The one-character commands that end a statement with a text of their own
// (command_table.h): help, listing, reset and the status line.
#include <charconv>

#include "command_table.h"
#include "machine.h"
#include "number_chars.h"

namespace {
constexpr const char* HelpLines[] = {
    "",
    "Berechnen wie auf Papier.",
    "Eingabe der gesamten Berechnungsformel:",
    "1+2*pow(3,4)-sqr(abs(-2))  ==>  159",
    "",
    "Variablenzuweisung (alpha = sin(pi/2))",
    "Zahlensysteme (65 = 1000001b = 0x41 = 'A)",
    "Benutzerfunktionen (sincos := sin(x)/cos(x))",
    "",
    "Operatoren und Funktionen:",
};

// The list's first line holds this many entries; it ends in a single blank.
constexpr int EntriesOnFirstLine = 14;

// The operator table's forms in their help places, then the command table's
// characters in theirs, two blanks apart, on two lines.
void AppendOperatorLines(std::string& out) {
    std::string_view entries[2 * std::size(operators::Table) + std::size(commands::Table)];
    std::size_t count = 0;
    char pairs[std::size(operators::Table)][2];
    for (std::size_t i = 0; i < std::size(operators::Table); ++i) {
        const operators::Row& row = operators::Table[i];
        pairs[i][0] = row.character;
        pairs[i][1] = '=';
        if (row.helpPlace) entries[row.helpPlace - 1] = std::string_view(&row.character, 1);
        if (row.pairHelpPlace) entries[row.pairHelpPlace - 1] = std::string_view(pairs[i], 2);
        count += (row.helpPlace != 0) + (row.pairHelpPlace != 0);
    }
    for (const commands::Row& row : commands::Table) {
        entries[count + row.helpPlace - 1] = std::string_view(&row.character, 1);
    }
    count += std::size(commands::Table);
    for (std::size_t i = 0; i < count; ++i) {
        out.append(entries[i]);
        if (i + 1 == EntriesOnFirstLine) out.append(" \n");
        else if (i + 1 < count) out.append("  ");
    }
    out.push_back('\n');
}

void AppendListingValue(std::string& out, double value, std::int32_t fix) {
    char buffer[Evaluator::MaxNumberText];
    char* end = fix < 0 ? number_chars::Write(buffer, std::end(buffer), value, std::chars_format::general, 6).ptr
                        : number_chars::Write(buffer, std::end(buffer), value, std::chars_format::fixed, fix).ptr;
    out.append(buffer, end);
}

void AppendVariables(std::string& out, const VariableNames& table, std::int32_t fix) {
    table.ForEach([&](std::string_view name, double value) {
        out.append("[").append(name).append("] = ");
        AppendListingValue(out, value, fix);
        out.push_back('\n');
    });
}
}  // namespace

// Operators read before a command are dropped unapplied; the value and name
// stacks keep what they hold. The loop calls this for the commands that end
// a statement; "@" is its own step.
Machine::Step Machine::RunCommand(unsigned char c) {
    if (m_pRecorder) m_pRecorder->Abandon("the line runs a command");
    switch (commands::ActionOf(c)) {
        case commands::Action::Help: return EndStatement(m_sHelp, Outcome::Succeeded);
        case commands::Action::Listing: WriteListing(); break;
        case commands::Action::Reset: return EndStatement(Reset(), Outcome::Succeeded);
        case commands::Action::StatusLine: WriteStatusLine(); break;
        case commands::Action::LastResult: break;  // not reached: an operand
    }
    return EndStatement(m_outcome.Text(), Outcome::Succeeded);
}

// The keywords never change after construction, so neither does the help.
// After the fixed lines come the operators' two lines, then the keywords in
// listing order, each followed by a blank, with a line break after every
// tenth: so the text ends with a break only when the count of keywords is
// a multiple of ten.
void Machine::BuildHelpText() {
    m_sHelp = "Mintor 1.0\n";
    for (const char* line : HelpLines) m_sHelp.append(line).push_back('\n');
    AppendOperatorLines(m_sHelp);
    int count = 0;
    m_keywords.ForEach([&](std::string_view name, OpCode) {
        m_sHelp.append(name).push_back(' ');
        if (++count % 10 == 0) m_sHelp.push_back('\n');
    });
}

void Machine::WriteListing() {
    std::string& text = m_outcome.NewText();
    AppendVariables(text, m_variables, m_modes.Fix());
    if (m_pOuterVariables) AppendVariables(text, *m_pOuterVariables, m_modes.Fix());
    m_userFunctions.ForEach([&](std::string_view name, const std::string& body) {
        text.append("[").append(name).append("] = ").append(body).push_back('\n');
    });
}

void Machine::WriteStatusLine() {
    char buffer[16];
    char* end = std::to_chars(buffer, std::end(buffer), m_modes.Fix()).ptr;
    const char* angle = m_modes.Angle() == op::Deg ? "DEG" : m_modes.Angle() == op::Gon ? "GON" : "RAD";
    const char* mode = m_modes.Output() == op::Bin   ? "BIN"
                       : m_modes.Output() == op::Hex ? "HEX"
                       : m_modes.Output() == op::Chr ? "CHR"
                                                     : "DEC";
    m_outcome.NewText().append("FIX = ").append(buffer, end).append("    ").append(angle).append("    ").append(mode);
}
