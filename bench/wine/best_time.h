// The Wine benchmarks' one clock and their one way of timing a call: the
// best of several rounds, so that a round the scheduler disturbed does not
// count.
#pragma once

#include <windows.h>

#include <algorithm>

namespace wine_bench {

inline double NowInSeconds() {
    static LARGE_INTEGER frequency = [] {
        LARGE_INTEGER f;
        QueryPerformanceFrequency(&f);
        return f;
    }();
    LARGE_INTEGER now;
    QueryPerformanceCounter(&now);
    return static_cast<double>(now.QuadPart) / static_cast<double>(frequency.QuadPart);
}

// Nanoseconds per call of body: the best of rounds rounds of calls calls
// each; -1 as soon as body returns false.
template <typename Body>
double BestNanosecondsPerCall(int rounds, int calls, Body&& body) {
    double best = 1e300;
    for (int round = 0; round < rounds; ++round) {
        double start = NowInSeconds();
        for (int i = 0; i < calls; ++i) {
            if (!body()) return -1;
        }
        best = std::min(best, (NowInSeconds() - start) / calls * 1e9);
    }
    return best;
}

}  // namespace wine_bench
