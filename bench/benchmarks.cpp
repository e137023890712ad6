#include "benchmarks.h"

#include <benchmark/benchmark.h>

#include <charconv>
#include <string>
#include <string_view>

#include "alloc_counter.h"
#include "corpus.h"
#include "peers.h"
#include "prepared_engine.h"

namespace {
// Runs `evaluateOnce` in the timed loop and reports, besides the time, the
// line's length, the time per character and the heap allocations per line.
// One untimed run first, so the count is that of the steady state, with the
// buffers that grow on first use already grown.
template <typename EvaluateOnce>
void TimeLine(benchmark::State& state, const CorpusLine& entry, EvaluateOnce&& evaluateOnce) {
    evaluateOnce();
    HeapSnapshot before = TakeHeapSnapshot();
    for (auto _ : state) evaluateOnce();
    HeapSnapshot after = TakeHeapSnapshot();

    auto chars = static_cast<double>(entry.line.size());
    state.counters["chars"] = chars;
    state.counters["allocs_per_line"] = benchmark::Counter(static_cast<double>(after.allocations - before.allocations),
                                                           benchmark::Counter::kAvgIterations);
    state.counters["time_per_char"] =
        benchmark::Counter(chars, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void TimeMintor(benchmark::State& state, const CorpusLine& entry) {
    auto engine = PreparedEngine(entry);
    std::string_view result;
    TimeLine(state, entry, [&] {
        result = engine->Evaluate(entry.line);
        benchmark::DoNotOptimize(result.data());
    });
    // The corpus check ran this on a fresh engine; this catches a line whose
    // result drifts over many evaluations of the same engine.
    if (result != entry.expected) state.SkipWithError(("result drifted to \"" + std::string(result) + "\"").c_str());
}

// Reads every number literal in text with from_chars: a run of digits and
// points starts one. Returns their sum, so that no reading can be left out.
double ReadLiterals(std::string_view text) {
    double sum = 0.0;
    const char* end = text.data() + text.size();
    for (const char* p = text.data(); p != end;) {
        if ((*p < '0' || *p > '9') && *p != '.') {
            ++p;
            continue;
        }
        double literal = 0.0;
        const char* after = std::from_chars(p, end, literal).ptr;
        sum += literal;
        p = after == p ? p + 1 : after;
    }
    return sum;
}

// Copying the line into kept storage, reading its number literals and
// formatting one double: what any evaluator pays at least.
void TimeFloor(benchmark::State& state, const CorpusLine& entry) {
    std::string work;
    work.reserve(entry.line.size());
    double value = ExpectedValue(entry);
    ResultBuffer buffer;
    TimeLine(state, entry, [&] {
        work.assign(entry.line);
        benchmark::DoNotOptimize(work.data());
        double literals = ReadLiterals(work);
        benchmark::DoNotOptimize(literals);
        benchmark::DoNotOptimize(value);
        std::string_view text = FormatResult(buffer, value, entry.shown);
        benchmark::DoNotOptimize(text.data());
        benchmark::ClobberMemory();
    });
}

void TimeMuparserKept(benchmark::State& state, const CorpusLine& entry) {
    MuparserKept parser;
    std::string_view text;
    TimeLine(state, entry, [&] {
        benchmark::DoNotOptimize(parser.Evaluate(entry.muparserLine, entry.shown, text));
        benchmark::DoNotOptimize(text.data());
    });
}

void TimeMuparserFresh(benchmark::State& state, const CorpusLine& entry) {
    ResultBuffer buffer;
    std::string_view text;
    TimeLine(state, entry, [&] {
        benchmark::DoNotOptimize(MuparserFresh(entry.muparserLine, entry.shown, buffer, text));
        benchmark::DoNotOptimize(text.data());
    });
}

void TimeMatheval(benchmark::State& state, const CorpusLine& entry) {
    std::string line = entry.mathevalLine;
    ResultBuffer buffer;
    std::string_view text;
    TimeLine(state, entry, [&] {
        benchmark::DoNotOptimize(Matheval(line, entry.shown, buffer, text));
        benchmark::DoNotOptimize(text.data());
    });
}

using Timer = void (*)(benchmark::State&, const CorpusLine&);

struct Contender {
    const char* name;
    Timer time;
};

constexpr Contender Contenders[] = {
    {"mintor", TimeMintor},         {"floor", TimeFloor},
    {"muparser", TimeMuparserKept}, {"muparser_new", TimeMuparserFresh},
    {"matheval", TimeMatheval},
};
}  // namespace

void RegisterCorpusBenchmarks() {
    for (const CorpusLine& entry : Corpus()) {
        for (const Contender& contender : Contenders) {
            std::string name = std::string(contender.name) + "/" + entry.name;
            benchmark::RegisterBenchmark(name.c_str(), [time = contender.time, &entry](benchmark::State& state) {
                time(state, entry);
            });
        }
    }
}
