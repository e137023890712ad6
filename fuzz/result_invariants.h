// What must hold after every line of a fuzz input, whatever the lines were.
#pragma once

#include <cstddef>
#include <string_view>

class Evaluator;

class ResultInvariants {
public:
    ResultInvariants();

    // Checks the line just evaluated; aborts with a description on a breach.
    void AfterLine(const Evaluator& engine, std::string_view line, std::string_view result);

    // Resets the engine and checks that it then answers like a new one, so
    // nothing the input did has left it damaged.
    static void AfterInput(Evaluator& engine);

private:
    std::size_t LongestResult() const;

    std::size_t m_nInputBytes = 0;
    bool m_bSawListing = false;
};
