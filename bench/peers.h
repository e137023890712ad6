// One-shot evaluation through the peer libraries: parse the text, evaluate
// it with the corpus variables bound, format the double. Each call returns
// the value, and the formatted text through `shownText`, so the check step
// and the timed loops run exactly the same code.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "result_text.h"

// muparser with one parser kept across lines, its variables bound once:
// every line is set afresh, so each call parses, evaluates and formats.
class MuparserKept {
public:
    MuparserKept();
    ~MuparserKept();
    double Evaluate(const std::string& line, Shown shown, std::string_view& shownText);

private:
    struct State;
    std::unique_ptr<State> m_state;
    ResultBuffer m_buffer;
};

// muparser with a new parser per line, as a caller that keeps nothing does.
double MuparserFresh(const std::string& line, Shown shown, ResultBuffer& buffer, std::string_view& shownText);

// libmatheval has no parser object to keep: create, evaluate, destroy.
double Matheval(std::string& line, Shown shown, ResultBuffer& buffer, std::string_view& shownText);
