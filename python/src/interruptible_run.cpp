#include "interruptible_run.h"

#include <pybind11/pybind11.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

namespace py = pybind11;
using Clock = std::chrono::steady_clock;

namespace mintor_py {
namespace {
// Rows run in one go without looking for a signal: a call over so few
// rows costs no more than the engine's own block would.
constexpr std::size_t FirstSlice = 1024;
// How long the rows may run between two looks at the signals.
constexpr auto SliceTime = std::chrono::milliseconds(10);
constexpr std::size_t LargestSlice = std::size_t{1} << 22;

// True once a signal handler has raised (its exception is then set).
bool SignalRaised() {
    py::gil_scoped_acquire held;
    return PyErr_CheckSignals() != 0;
}

// The outcome pointers moved on to row start.
RowOutcomes From(const RowOutcomes& out, std::size_t start) {
    auto at = [start](auto* pointer) { return pointer ? pointer + start : pointer; };
    return {at(out.values), at(out.failed), at(out.texts), at(out.messages), at(out.notes)};
}

// One thread: slices of rows on the calling thread, each sized from the
// last one's pace so that a slice takes about SliceTime.
bool RunInSlices(const CompiledFormula& formula, std::span<const double* const> columns, std::size_t rows,
                 const RowOutcomes& out) {
    std::vector<const double*> moved(columns.size());
    std::size_t slice = FirstSlice;
    for (std::size_t start = 0; start < rows;) {
        const std::size_t count = std::min(slice, rows - start);
        for (std::size_t c = 0; c < columns.size(); ++c) moved[c] = columns[c] ? columns[c] + start : nullptr;
        const auto begun = Clock::now();
        {
            py::gil_scoped_release released;
            formula.Run(moved, count, From(out, start));
        }
        const auto spent = std::max<Clock::duration>(Clock::now() - begun, std::chrono::microseconds(1));
        start += count;
        if (start == rows) break;
        if (PyErr_CheckSignals() != 0) return true;
        // At most four times the last slice, so that one slow stretch of rows is soon seen.
        const double wanted = static_cast<double>(count) * std::chrono::duration<double>(SliceTime).count() /
                              std::chrono::duration<double>(spent).count();
        slice = std::clamp(static_cast<std::size_t>(std::min(wanted, 4.0 * static_cast<double>(count))), FirstSlice,
                           LargestSlice);
    }
    return false;
}

// Several threads: the run on a thread of its own, split as Run splits it,
// while the calling thread waits and looks at the signals between waits.
bool RunBeside(const CompiledFormula& formula, std::span<const double* const> columns, std::size_t rows,
               const RowOutcomes& out, unsigned threads) {
    std::atomic<bool> stop{false};
    std::mutex mutex;
    std::condition_variable ended;
    bool finished = false;
    bool raised = false;
    std::exception_ptr failure;
    py::gil_scoped_release released;
    auto work = [&] {
        try {
            formula.Run(columns, rows, out, RunOptions{threads, &stop});
        } catch (...) {
            failure = std::current_exception();
        }
        std::lock_guard<std::mutex> lock(mutex);
        finished = true;
        ended.notify_one();
    };
    std::thread runner;
    try {
        runner = std::thread(work);
    } catch (const std::system_error&) {  // no thread to be had: the rows run here, unchecked
        work();
    }
    std::unique_lock<std::mutex> lock(mutex);
    while (!ended.wait_for(lock, SliceTime, [&] { return finished; })) {
        if (raised) continue;
        lock.unlock();
        raised = SignalRaised();
        if (raised) stop.store(true, std::memory_order_relaxed);
        lock.lock();
    }
    lock.unlock();
    if (runner.joinable()) runner.join();
    if (failure) std::rethrow_exception(failure);
    return raised;
}
}  // namespace

void RunInterruptibly(const CompiledFormula& formula, std::span<const double* const> columns, std::size_t rows,
                      const RowOutcomes& out, unsigned threads) {
    if (rows <= FirstSlice) {
        py::gil_scoped_release released;
        formula.Run(columns, rows, out);
        return;
    }
    const bool raised =
        threads <= 1 ? RunInSlices(formula, columns, rows, out) : RunBeside(formula, columns, rows, out, threads);
    if (raised) throw py::error_already_set();
}
}  // namespace mintor_py
