#include "columns.h"

#include <algorithm>
#include <limits>
#include <thread>

#include "evaluator.h"

namespace mintor_py {
namespace {
void RunSetup(Evaluator& engine, const ColumnJob& job) {
    for (const std::string& line : job.setup) engine.Evaluate(line);
}

// The rows [begin, end) on an engine of their own. The lent table's
// entries are set once; each row writes its values through the kept
// references, so no row looks a name up.
void RunRange(const ColumnJob& job, ColumnOutput& out, std::size_t begin, std::size_t end) {
    Evaluator engine;
    RunSetup(engine, job);
    VariableTable lent;
    std::vector<double*> slots;
    for (const std::string& name : job.names) slots.push_back(&lent.Set(name));
    EngineState start;
    engine.SaveState(start);
    const std::size_t columns = slots.size();
    for (std::size_t row = begin; row < end; ++row) {
        for (std::size_t c = 0; c < columns; ++c) *slots[c] = job.columns[c][row];
        std::string_view text = engine.Evaluate(job.formula, &lent);
        bool failed = engine.LastLineFailed();
        out.failed[row] = failed;
        out.values[row] = failed ? std::numeric_limits<double>::quiet_NaN() : engine.LastResult();
        if (job.texts) out.texts[row].assign(text);
        engine.RestoreState(start);
    }
}
}  // namespace

std::string FailingSetupLine(const ColumnJob& job) {
    Evaluator engine;
    for (std::size_t i = 0; i < job.setup.size(); ++i) {
        engine.Evaluate(job.setup[i]);
        if (engine.LastLineFailed()) return "setup line " + std::to_string(i + 1) + " failed: " + engine.Message();
    }
    return {};
}

void RunRows(const ColumnJob& job, ColumnOutput& out, std::size_t threads) {
    if (job.texts) out.texts.resize(job.rows);
    threads = std::max<std::size_t>(1, std::min(threads, job.rows));
    std::vector<std::thread> helpers;
    helpers.reserve(threads - 1);
    auto bound = [&](std::size_t part) { return job.rows * part / threads; };
    auto joinAll = [&] {
        for (std::thread& helper : helpers) helper.join();
    };
    try {
        for (std::size_t part = 1; part < threads; ++part) {
            helpers.emplace_back(RunRange, std::cref(job), std::ref(out), bound(part), bound(part + 1));
        }
    } catch (...) {  // no thread to be had: the ones started finish first
        joinAll();
        throw;
    }
    // This thread takes the first part itself.
    RunRange(job, out, 0, bound(1));
    joinAll();
}
}  // namespace mintor_py
