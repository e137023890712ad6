#include "corpus_check.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>

#include "alloc_counter.h"
#include "peers.h"
#include "prepared_engine.h"

namespace {
bool Fail(const CorpusLine& entry, const std::string& what) {
    std::fprintf(stderr, "corpus line %s (\"%s\"): %s\n", entry.name.c_str(), entry.line.c_str(), what.c_str());
    return false;
}

std::string Quoted(std::string_view text) { return "\"" + std::string(text) + "\""; }

bool GivesExpectedText(const CorpusLine& entry) {
    auto engine = PreparedEngine(entry);
    for (int round = 1; round <= 2; ++round) {
        std::string_view result = engine->Evaluate(entry.line);
        if (result != entry.expected)
            return Fail(entry, "evaluation " + std::to_string(round) + " gives " + Quoted(result) + ", expected " +
                                   Quoted(entry.expected));
    }
    return true;
}

// Remains of the line show on the lines after it: a pending operator is
// applied to the next line's value, a value below the top is taken by an
// operator that lacks one.
bool LeavesNothingBehind(const CorpusLine& entry) {
    ResultBuffer buffer;
    std::string_view plainFive = FormatResult(buffer, 5, entry.shown);
    auto engine = PreparedEngine(entry);
    engine->Evaluate(entry.line);
    engine->Evaluate(entry.line);
    std::string_view afterFive = engine->Evaluate("5");
    if (afterFive != plainFive)
        return Fail(entry, "leaves a pending operator: the next line \"5\" gives " + Quoted(afterFive));

    engine = PreparedEngine(entry);
    engine->Evaluate(entry.line);
    engine->Evaluate(entry.line);
    std::string_view afterPlus = engine->Evaluate("+1");
    if (!engine->LastLineFailed())
        return Fail(entry, "leaves a value: the next line \"+1\" gives " + Quoted(afterPlus));
    return true;
}

// A remains that no later line reads, such as a bare group marker, still
// piles up; the heap then grows with the count of lines.
bool KeepsMemoryFlat(const CorpusLine& entry) {
    auto engine = PreparedEngine(entry);
    for (int i = 0; i < 1000; ++i) engine->Evaluate(entry.line);
    HeapSnapshot before = TakeHeapSnapshot();
    for (int i = 0; i < 20000; ++i) engine->Evaluate(entry.line);
    HeapSnapshot after = TakeHeapSnapshot();
    if (after.liveBytes != before.liveBytes)
        return Fail(entry, "the engine's heap grows by " + std::to_string(after.liveBytes - before.liveBytes) +
                               " bytes over 20000 evaluations");
    return true;
}

// The value the calculator's text stands for, in the peers' terms.
bool PeerAgrees(const CorpusLine& entry, const char* peer, double value, std::string_view shownText) {
    if (entry.shown != Shown::Decimal) {
        if (shownText == entry.expected) return true;
    } else {
        double expected = ReadDecimal(entry.expected);
        if (std::fabs(value - expected) <= 1e-12 * std::fmax(1.0, std::fabs(expected))) return true;
    }
    return Fail(entry, std::string(peer) + " computes " + Quoted(shownText) + ", expected " + Quoted(entry.expected));
}

bool PeersAgree(const CorpusLine& entry) {
    try {
        std::string_view shown;
        MuparserKept kept;
        bool agree = PeerAgrees(entry, "muparser", kept.Evaluate(entry.muparserLine, entry.shown, shown), shown);
        ResultBuffer buffer;
        agree &= PeerAgrees(entry, "muparser (new parser)",
                            MuparserFresh(entry.muparserLine, entry.shown, buffer, shown), shown);
        std::string mathevalLine = entry.mathevalLine;
        agree &= PeerAgrees(entry, "libmatheval", Matheval(mathevalLine, entry.shown, buffer, shown), shown);
        return agree;
    } catch (const std::exception& error) {
        return Fail(entry, error.what());
    }
}
}  // namespace

bool CheckCorpus() {
    bool allGood = true;
    for (const CorpusLine& entry : Corpus()) {
        bool good = GivesExpectedText(entry) && LeavesNothingBehind(entry) && KeepsMemoryFlat(entry);
        good &= PeersAgree(entry);
        allGood &= good;
    }
    return allGood;
}
