// The lines the benchmarks evaluate: each in the calculator's own syntax,
// with the result text it must give, and the lines of the same value in the
// peers' syntax (muparser, libmatheval, bc).
#pragma once

#include <string>
#include <vector>

#include "result_text.h"

struct CorpusLine {
    std::string name;
    std::vector<std::string> setup;  // evaluated once on the line's engine, before any timing
    std::string line;
    std::string expected;  // the calculator's result text
    std::string muparserLine;
    std::string mathevalLine;
    std::string bcLine;            // empty when bc has no line of the same value
    Shown shown = Shown::Decimal;  // how the peers and the floor write the value
};

// Values of the variables the corpus reads. The calculator gets them from
// its setup lines, the peers from their own variable bindings.
struct PeerVariable {
    const char* name;
    double value;
};
inline constexpr PeerVariable PeerVariables[] = {{"a", 2}, {"b", 3}, {"c", 4}, {"d", 0}, {"x", 3}};

// The bc preamble that binds the same variables and a comparable scale.
inline constexpr const char* BcPreamble = "scale=16\na=2;b=3;c=4\n";
// The calculator's matching preamble line.
inline constexpr const char* MintorPreamble = "a=2;b=3;c=4";

const std::vector<CorpusLine>& Corpus();

// The number the expected text stands for: what the floor formats.
double ExpectedValue(const CorpusLine& entry);
