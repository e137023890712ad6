// The math library against the C library's functions (glibc's here), on the
// same 4096 arguments per function from the ranges a calculator sees, both
// builds of the fast paths (math/paths.h) in one run: the portable build
// and, where the processor has FMA, the FMA build. Arguments that take the
// accurate path are left out and named: the figures are the quick steps'.
//
// Throughput: each iteration calls the function on all 4096 arguments,
// independent calls. Latency: the same calls chained, each argument made to
// wait for the previous result (plus the previous result times an opaque
// zero: one multiplication and one addition, a few cycles added to every
// contender alike). After the Google Benchmark output, a table of ns per
// call, the ratios to glibc and the goal of each function.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "paths.h"

namespace {

constexpr int ArgumentCount = 4096;
constexpr std::uint64_t Seed = 4096;

using Binary = double (*)(double, double);

struct Function {
    const char* name;
    Binary portable;
    Binary fma;  // nullptr without an FMA build
    Binary glibc;
    double xLow, xHigh, yLow, yHigh;  // uniform ranges of the arguments
    double goal;                      // throughput against glibc's on the FMA build
};

#if CRMATH_WITH_FMA_PATH
#define FMA_BUILD(f) f
#else
#define FMA_BUILD(f) nullptr
#endif

// The unary functions take (x, y) and ignore y, so that one loop times all.
// clang-format off
#define UNARY(name, ours, theirs, low, high, goal)                                   \
    {name, [](double x, double) { return crmath::portable_path::ours(x); },           \
     FMA_BUILD([](double x, double) { return crmath::fma_path::ours(x); }),           \
     [](double x, double) { return std::theirs(x); }, low, high, 0, 0, goal}
// clang-format on

const Function Functions[] = {
    UNARY("sin", Sin, sin, -100, 100, 1.35),
    UNARY("cos", Cos, cos, -100, 100, 1.35),
    UNARY("tan", Tan, tan, -100, 100, 1.5),
    UNARY("asin", Asin, asin, -1, 1, 1.5),
    UNARY("acos", Acos, acos, -1, 1, 0.91),
    UNARY("atan", Atan, atan, -100, 100, 0.79),
    UNARY("exp", Exp, exp, -700, 700, 0.74),
    UNARY("log", Log, log, 0, 1e6, 1.41),
    UNARY("log10", Log10, log10, 0, 1e6, 0.69),
    {"pow", [](double x, double y) { return crmath::portable_path::Pow(x, y); },
     FMA_BUILD([](double x, double y) { return crmath::fma_path::Pow(x, y); }),
     [](double x, double y) { return std::pow(x, y); }, 0, 100, -20, 20, 1.5},
};

struct Argument {
    double x, y;
};

const char* const Contenders[] = {"portable", "fma", "glibc"};

Binary ContenderOf(const Function& f, int contender) {
    switch (contender) {
        case 0: return f.portable;
        case 1: return crmath::ProcessorHasFma() ? f.fma : nullptr;
        default: return f.glibc;
    }
}

// The time of the fastest of three calls of function(a), in nanoseconds:
// a preemption or a cache miss lengthens one call, not three.
double FastestOfThree(Binary function, Argument a) {
    double fastest = 1e30;
    for (int i = 0; i < 3; ++i) {
        auto start = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(function(a.x, a.y));
        std::chrono::duration<double, std::nano> took = std::chrono::steady_clock::now() - start;
        fastest = std::min(fastest, took.count());
    }
    return fastest;
}

// Whether our function's quick steps return a(x, y) on both builds: the
// accurate path takes 20 us and more, the quick steps well under 1 us. The
// rare arguments near a rounding boundary that take the accurate path
// (about 1 in 25,000 for asin, fewer for the rest) belong in the hard-case
// tests: one among 4096 put 14 ns on the mean of every asin call.
bool TakesTheQuickSteps(const Function& f, Argument a) {
    constexpr double AccurateNs = 2000;
    for (int c = 0; c < 2; ++c) {
        Binary function = ContenderOf(f, c);
        if (function != nullptr && FastestOfThree(function, a) > AccurateNs) return false;
    }
    return true;
}

// ArgumentCount uniform arguments that take the quick steps, with a note of
// those left out.
std::vector<Argument> ArgumentsFor(const Function& f) {
    std::mt19937_64 random(Seed);
    auto uniform = [&random](double low, double high) {
        return low + (high - low) * (static_cast<double>(random() >> 11) * 0x1p-53);
    };
    std::vector<Argument> arguments;
    while (arguments.size() < ArgumentCount) {
        Argument a = {uniform(f.xLow, f.xHigh), uniform(f.yLow, f.yHigh)};
        if (TakesTheQuickSteps(f, a)) {
            arguments.push_back(a);
        } else {
            std::printf("%s: left out %a, %a, which takes the accurate path\n", f.name, a.x, a.y);
        }
    }
    return arguments;
}

void Throughput(benchmark::State& state, Binary function, const std::vector<Argument>& arguments) {
    for (auto _ : state) {
        for (const Argument& a : arguments) benchmark::DoNotOptimize(function(a.x, a.y));
    }
    state.SetItemsProcessed(state.iterations() * ArgumentCount);
}

void Latency(benchmark::State& state, Binary function, const std::vector<Argument>& arguments) {
    double zero = 0.0;
    benchmark::DoNotOptimize(zero);
    double previous = 0.0;
    for (auto _ : state) {
        for (const Argument& a : arguments) previous = function(a.x + previous * zero, a.y);
    }
    benchmark::DoNotOptimize(previous);
    state.SetItemsProcessed(state.iterations() * ArgumentCount);
}

// Collects each benchmark's time per call (the median when repeated) for
// the closing table, and prints as the console reporter does.
class TableReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            bool repeated = run.repetitions > 1;
            if (repeated ? run.aggregate_name == "median" : run.run_type == Run::RT_Iteration)
                m_nsPerCall[run.run_name.function_name] = NsPerCall(run);
        }
        ConsoleReporter::ReportRuns(runs);
    }

    void PrintTable() const {
        std::printf(
            "\n| function | portable ns | FMA ns | glibc ns | portable / glibc | FMA / glibc | goal |"
            " latency: portable ns | FMA ns | glibc ns | portable / glibc | FMA / glibc |\n"
            "|---|--:|--:|--:|--:|--:|--:|--:|--:|--:|--:|--:|\n");
        for (const Function& f : Functions) {
            std::printf("| %s |", f.name);
            for (const char* kind : {"throughput", "latency"}) {
                double ns[3];
                for (int c = 0; c < 3; ++c) ns[c] = Find(std::string(kind) + "/" + Contenders[c] + "/" + f.name);
                std::printf(" %s | %s | %s | %s | %s |", Ns(ns[0]).c_str(), Ns(ns[1]).c_str(), Ns(ns[2]).c_str(),
                            Ratio(ns[0], ns[2]).c_str(), Ratio(ns[1], ns[2]).c_str());
                if (std::string(kind) == "throughput") std::printf(" %.2f |", f.goal);
            }
            std::printf("\n");
        }
    }

private:
    static double NsPerCall(const Run& run) {
        double seconds = run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit);
        return seconds * 1e9 / ArgumentCount;
    }

    double Find(const std::string& name) const {
        auto found = m_nsPerCall.find(name);
        return found == m_nsPerCall.end() ? -1.0 : found->second;
    }

    static std::string Ns(double ns) {
        if (ns < 0) return "-";
        char text[32];
        std::snprintf(text, sizeof text, "%.1f", ns);
        return text;
    }

    static std::string Ratio(double a, double b) {
        if (a < 0 || b < 0) return "-";
        char text[32];
        std::snprintf(text, sizeof text, "%.2f", a / b);
        return text;
    }

    std::map<std::string, double> m_nsPerCall;
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    static std::vector<std::vector<Argument>> arguments;
    for (const Function& f : Functions) arguments.push_back(ArgumentsFor(f));
    for (std::size_t i = 0; i < std::size(Functions); ++i) {
        const Function& f = Functions[i];
        for (int c = 0; c < 3; ++c) {
            Binary function = ContenderOf(f, c);
            if (function == nullptr) continue;
            std::string name = std::string("/") + Contenders[c] + "/" + f.name;
            benchmark::RegisterBenchmark(("throughput" + name).c_str(), Throughput, function, std::cref(arguments[i]))
                ->Unit(benchmark::kMicrosecond);
            benchmark::RegisterBenchmark(("latency" + name).c_str(), Latency, function, std::cref(arguments[i]))
                ->Unit(benchmark::kMicrosecond);
        }
    }
    TableReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintTable();
    benchmark::Shutdown();
    return 0;
}
