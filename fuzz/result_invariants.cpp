#include "result_invariants.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "evaluator.h"

namespace {
constexpr std::string_view ErrorPrefix = Evaluator::ErrorPrefix;
constexpr std::size_t NumberWidth = Evaluator::MaxNumberText;

[[noreturn]] void Breach(const char* what, std::string_view line, std::string_view result) {
    std::fprintf(stderr, "invariant broken: %s\nline (%zu bytes): %.200s\nresult (%zu bytes): %.200s\n", what,
                 line.size(), std::string(line).c_str(), result.size(), std::string(result).c_str());
    std::abort();
}

std::size_t HelpTextSize() {
    static const std::size_t size = [] {
        Evaluator engine;
        return engine.Evaluate("?").size();
    }();
    return size;
}

void Expect(Evaluator& engine, std::string_view line, std::string_view expected) {
    std::string_view result = engine.Evaluate(line);
    if (result != expected || engine.LastLineFailed()) Breach("engine is not like new after a reset", line, result);
}
}  // namespace

ResultInvariants::ResultInvariants() { HelpTextSize(); }

// Without a listing, a result is a fixed text, a number, or echoes bytes the
// input gave (a definition, a name in a message). A listing writes each
// variable and function once: its name, its value or body, and a few bytes.
std::size_t ResultInvariants::LongestResult() const {
    std::size_t fixed = HelpTextSize() + NumberWidth;
    if (!m_bSawListing) return fixed + 2 * m_nInputBytes;
    std::size_t entries = m_nInputBytes + 4;  // every name has a byte of input, besides pi, e and ""
    return fixed + entries * (NumberWidth + 8) + m_nInputBytes;
}

void ResultInvariants::AfterLine(const Evaluator& engine, std::string_view line, std::string_view result) {
    m_nInputBytes += line.size() + 1;
    if (line.find('$') != std::string_view::npos) m_bSawListing = true;

    if (result.size() > LongestResult()) Breach("result longer than the input can explain", line, result);
    bool errorText = result.substr(0, ErrorPrefix.size()) == ErrorPrefix;
    if (engine.LastLineFailed()) {
        if (result != engine.Message() && result != "0")
            Breach("failed line answers neither its message nor 0", line, result);
        if (engine.Message().substr(0, ErrorPrefix.size()) != ErrorPrefix)
            Breach("message without its prefix", line, result);
    } else if (errorText) {
        Breach("error text on a line that did not fail", line, result);
    }
    // What a client of the automation method receives for the text.
    double received = ReadDecimal(result);
    if (received != received) Breach("result text reads as NaN", line, result);
}

void ResultInvariants::AfterInput(Evaluator& engine) {
    engine.Reset();
    Expect(engine, "fix(-1)", "0");
    Expect(engine, "1+2*3", "7");
    Expect(engine, "f:=x*2", "f := x*2");
    Expect(engine, "f(21)", "42");
    Expect(engine, "(1,2)+3", "5");
}
