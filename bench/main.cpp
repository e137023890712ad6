// The benchmark binary: checks the corpus on the real engine, then times it.
#include <benchmark/benchmark.h>

#include <cstdio>

#include "benchmarks.h"
#include "corpus_check.h"

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    if (!CheckCorpus()) {
        std::fprintf(stderr, "The corpus does not give the expected results; nothing was timed.\n");
        return 1;
    }
    RegisterCorpusBenchmarks();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
