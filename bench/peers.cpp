#include "peers.h"

#include <matheval.h>
#include <muParser.h>

#include <array>
#include <stdexcept>

#include "corpus.h"

namespace {
constexpr std::size_t VariableCount = std::size(PeerVariables);

// muparser binds variables by address, so their values must live as long as
// the parser.
struct MuparserVariables {
    std::array<double, VariableCount> values;

    MuparserVariables() {
        for (std::size_t i = 0; i < VariableCount; ++i) values[i] = PeerVariables[i].value;
    }
    void BindTo(mu::Parser& parser) {
        for (std::size_t i = 0; i < VariableCount; ++i) parser.DefineVar(PeerVariables[i].name, &values[i]);
    }
};

// The check step reports muparser's own message; its error type is not a
// std::exception.
[[noreturn]] void Rethrow(const mu::ParserError& error, const std::string& line) {
    throw std::runtime_error("muparser cannot evaluate \"" + line + "\": " + error.GetMsg());
}

struct MathevalBindings {
    std::array<char*, VariableCount> names;
    std::array<double, VariableCount> values;

    MathevalBindings() {
        for (std::size_t i = 0; i < VariableCount; ++i) {
            names[i] = const_cast<char*>(PeerVariables[i].name);  // the library reads them only
            values[i] = PeerVariables[i].value;
        }
    }
};
}  // namespace

struct MuparserKept::State {
    mu::Parser parser;
    MuparserVariables variables;
};

MuparserKept::MuparserKept() : m_state(std::make_unique<State>()) { m_state->variables.BindTo(m_state->parser); }

MuparserKept::~MuparserKept() = default;

double MuparserKept::Evaluate(const std::string& line, Shown shown, std::string_view& shownText) {
    double value = 0;
    try {
        m_state->parser.SetExpr(line);  // drops the previous bytecode: the next Eval parses again
        value = m_state->parser.Eval();
    } catch (const mu::ParserError& error) {
        Rethrow(error, line);
    }
    shownText = FormatResult(m_buffer, value, shown);
    return value;
}

double MuparserFresh(const std::string& line, Shown shown, ResultBuffer& buffer, std::string_view& shownText) {
    double value = 0;
    try {
        mu::Parser parser;
        MuparserVariables variables;
        variables.BindTo(parser);
        parser.SetExpr(line);
        value = parser.Eval();
    } catch (const mu::ParserError& error) {
        Rethrow(error, line);
    }
    shownText = FormatResult(buffer, value, shown);
    return value;
}

double Matheval(std::string& line, Shown shown, ResultBuffer& buffer, std::string_view& shownText) {
    static MathevalBindings bindings;
    void* evaluator = evaluator_create(line.data());
    if (!evaluator) throw std::runtime_error("libmatheval cannot parse \"" + line + "\"");
    double value =
        evaluator_evaluate(evaluator, static_cast<int>(VariableCount), bindings.names.data(), bindings.values.data());
    evaluator_destroy(evaluator);
    shownText = FormatResult(buffer, value, shown);
    return value;
}
