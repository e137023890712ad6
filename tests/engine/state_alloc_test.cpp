// Rows from one saved state allocate nothing once the engine has warmed up,
// whether a row only reads, calls a user function or assigns and defines.
// A binary of its own, since it counts every operator new of the process.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <string>

#include "evaluator.h"

namespace {
std::atomic<long> allocations{0};
}

void* operator new(std::size_t size) {
    ++allocations;
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
// Out of line, so that the compiler pairs a delete with the operator new
// above and not, inlined, a free with it (-Wmismatched-new-delete).
[[gnu::noinline]] void operator delete(void* p) noexcept { std::free(p); }
[[gnu::noinline]] void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace {
long AllocationsOfRows(const std::string& formula) {
    Evaluator engine;
    engine.Evaluate("f:=x*x+1");
    engine.Evaluate("hex;fix=3");
    VariableTable lent;
    double& a = lent.Set("a");
    double& b = lent.Set("b");
    EngineState state;
    engine.SaveState(state);
    auto row = [&](int i) {
        a = i;
        b = 0.5 * i;
        engine.Evaluate(formula, &lent);
        engine.RestoreState(state);
    };
    for (int i = 0; i < 100; ++i) row(i);  // warm-up: buffers and tables reach their sizes
    long before = allocations;
    for (int i = 0; i < 1000; ++i) row(i);
    return allocations - before;
}

TEST(EngineStateAllocations, NoneInSteadyRows) {
    for (const char* formula : {"a*b+sqrt(a)", "f(a)+b", "c=a;d=b;g:=x+d;g(c)", "dec;fix=9;deg;sin(a)", "(1+a", "y"}) {
        EXPECT_EQ(AllocationsOfRows(formula), 0) << formula;
    }
}
}  // namespace
