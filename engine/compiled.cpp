// The compiled form's outer side: the setup, the recording and its check,
// and the rows split over threads and blocks, with the rows a guard trips
// handed to the engine.
#include "compiled.h"

#include <algorithm>
#include <cstring>
#include <optional>

#include "machine.h"
#include "parallel_parts.h"
#include "program.h"
#include "recorder.h"
#include "replay.h"
#include "result_text.h"
#include "row_runner.h"

struct CompiledProgram {
    std::string formula;
    std::vector<std::string> names;
    std::vector<std::string> setupLines;
    EngineState setup;
    std::size_t failedSetupLine = 0;
    std::string failedSetupMessage;
    std::string reason;  // empty: compiled
    std::vector<std::size_t> columnsRead;
    program::Program program;
};

namespace {
// A program's slots at most: a workspace's blocks then take at most 32 MiB.
constexpr std::size_t MaxSlots = 8192;

// Fewer rows than this for each thread do not pay for starting it: a
// thread's start costs as much as replaying thousands of rows, and more
// under Wine.
constexpr std::size_t RowsPerThread = 131072;

// The rows' values a line is recorded with, and then checked with: a few
// sets of ordinary values, unlike each other and from column to column, so
// that a line whose value check fails for one set may compile with another.
constexpr int ValueSets = 5;
double RecordingValue(int set, std::size_t column) {
    static constexpr double Starts[ValueSets] = {0.75, 1.6, -1.3, 3.0, 0.2};
    static constexpr double Steps[ValueSets] = {0.5, 1.1, -0.7, 2.0, 0.03};
    return Starts[set] + Steps[set] * static_cast<double>(column);
}

bool SameBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// An engine for compiling, with the state of a new one to start from.
struct CompilingEngine {
    Evaluator engine;
    EngineState fresh;
    CompilingEngine() { engine.SaveState(fresh); }
};

// One compiling engine is kept from one compile to the next, so that a
// compile makes none; a compile on another thread at the same time makes
// its own. No thread-local storage: a module that is unloaded while its
// host's threads go on must leave none behind.
class CompilingEngines {
public:
    ~CompilingEngines() { delete m_pKept.exchange(nullptr); }
    std::unique_ptr<CompilingEngine> Take() {
        CompilingEngine* kept = m_pKept.exchange(nullptr);
        return kept ? std::unique_ptr<CompilingEngine>(kept) : std::make_unique<CompilingEngine>();
    }
    void Give(std::unique_ptr<CompilingEngine> engine) { delete m_pKept.exchange(engine.release()); }

private:
    std::atomic<CompilingEngine*> m_pKept{nullptr};
};
CompilingEngines TheCompilingEngines;

// Records the line with one set of values, on the engine in the setup
// state; the reason when it does not compile.
std::string Record(CompiledProgram& compiled, Evaluator& engine, int set, program::Program& out,
                   std::vector<std::size_t>& read) {
    engine.RestoreState(compiled.setup);
    Machine& machine = MachineOf(engine);
    VariableNames lent;
    for (std::size_t c = 0; c < compiled.names.size(); ++c) lent.Set(compiled.names[c]) = RecordingValue(set, c);
    Recorder recorder(machine, out, compiled.names);
    machine.RecordTo(&recorder);
    recorder.Begin();
    machine.Evaluate(compiled.formula, &lent);
    machine.RecordTo(nullptr);
    if (!recorder.Finish()) return recorder.Reason();
    read = recorder.ColumnsRead();
    return {};
}

// A row the guards let through: the recorded outcome, with the row's value.
void WriteReplayed(const program::Program& program, double value, std::size_t row, const RowOutcomes& out) {
    if (out.values) out.values[row] = value;
    if (out.failed) out.failed[row] = program.failed;
    if (out.texts) {
        if (program.failed) {
            out.texts[row] = program.text;
        } else {
            out.texts[row].clear();
            result_text::Append(out.texts[row], value, program.outputMode, program.fix, result_text::PlainInteger,
                                nullptr);
        }
    }
    if (out.messages) {
        if (program.failed) out.messages[row] = program.message;
        else out.messages[row].clear();
    }
    if (out.notes) out.notes[row] = program.notes;
}

// The program replayed for each of the other sets of values must give what
// the engine gives for them, wherever its guards let the row through.
bool CheckedAgainstEngine(const CompiledProgram& compiled, Evaluator& engine) {
    const std::size_t columns = compiled.names.size();
    std::vector<double> values(columns);
    std::vector<const double*> pointers(columns);
    for (std::size_t c = 0; c < columns; ++c) pointers[c] = &values[c];
    RowRunner runner(engine, compiled.setup, compiled.names);
    replay::Workspace workspace(compiled.program);
    for (int set = 0; set < ValueSets; ++set) {
        for (std::size_t c = 0; c < columns; ++c) values[c] = RecordingValue(set, c);
        workspace.Run(pointers, 0, 1, true);
        if (workspace.Bad()[0]) continue;
        double engineValue = 0.0, replayedValue = 0.0;
        std::uint8_t engineFailed = 0, replayedFailed = 0;
        std::string engineText, replayedText, engineMessage, replayedMessage;
        std::vector<RowNote> engineNotes, replayedNotes;
        runner.Run(compiled.formula, pointers, 0,
                   {&engineValue, &engineFailed, &engineText, &engineMessage, &engineNotes});
        WriteReplayed(compiled.program, workspace.Value(compiled.program.lastResult)[0], 0,
                      {&replayedValue, &replayedFailed, &replayedText, &replayedMessage, &replayedNotes});
        if (!SameBits(engineValue, replayedValue) || engineFailed != replayedFailed || engineText != replayedText ||
            engineMessage != replayedMessage || engineNotes != replayedNotes) {
            return false;
        }
    }
    return true;
}

std::size_t RunPart(const CompiledProgram& compiled, std::span<const double* const> columns, std::size_t begin,
                    std::size_t end, const RowOutcomes& out, const std::atomic<bool>* stop) {
    std::optional<RowRunner> runner;
    auto engineRow = [&](std::size_t row) {
        if (!runner) runner.emplace(compiled.setup, compiled.names);
        runner->Run(compiled.formula, columns, row, out);
    };
    const bool replayed = compiled.reason.empty();
    std::optional<replay::Workspace> workspace;
    if (replayed) workspace.emplace(compiled.program);
    const program::Program& program = compiled.program;
    for (std::size_t block = begin; block < end; block += replay::BlockRows) {
        if (stop && stop->load(std::memory_order_relaxed)) return block;
        const std::size_t count = std::min(end - block, replay::BlockRows);
        if (!replayed) {
            for (std::size_t row = block; row < block + count; ++row) engineRow(row);
            continue;
        }
        workspace->Run(columns, block, count, out.notes != nullptr, out.values ? out.values + block : nullptr);
        const std::uint8_t* bad = workspace->Bad();
        const double* result = workspace->Value(program.lastResult);
        if (out.values && !out.texts && !out.messages && !out.notes) {
            // The common call: values and flags only.
            if (result != out.values + block) std::copy(result, result + count, out.values + block);
            if (out.failed) std::fill(out.failed + block, out.failed + block + count, std::uint8_t{program.failed});
            if (!workspace->AnyBad()) continue;
            for (std::size_t i = 0; i < count; ++i) {
                if (bad[i]) engineRow(block + i);
            }
            continue;
        }
        for (std::size_t i = 0; i < count; ++i) {
            if (bad[i]) engineRow(block + i);
            else WriteReplayed(program, result[i], block + i, out);
        }
    }
    return end;
}
}  // namespace

CompiledFormula::CompiledFormula(std::string_view formula, std::span<const std::string> columnNames,
                                 std::span<const std::string> setup)
    : m_pProgram(std::make_unique<CompiledProgram>()) {
    CompiledProgram& compiled = *m_pProgram;
    compiled.formula.assign(formula);
    compiled.names.assign(columnNames.begin(), columnNames.end());
    compiled.setupLines.assign(setup.begin(), setup.end());
    std::unique_ptr<CompilingEngine> compiling = TheCompilingEngines.Take();
    Evaluator& engine = compiling->engine;
    engine.RestoreState(compiling->fresh);
    for (std::size_t i = 0; i < setup.size(); ++i) {
        engine.Evaluate(setup[i]);
        if (engine.LastLineFailed() && compiled.failedSetupLine == 0) {
            compiled.failedSetupLine = i + 1;
            compiled.failedSetupMessage = engine.Message();
        }
    }
    engine.SaveState(compiled.setup);

    for (int set = 0; set < ValueSets; ++set) {
        compiled.program = {};
        compiled.reason = Record(compiled, engine, set, compiled.program, compiled.columnsRead);
        // A value check that fails for one set of values may pass for another.
        if (compiled.reason != "a value check fails for the recorded row") break;
    }
    // Each slot has a block of rows in every thread's workspace.
    if (compiled.reason.empty() && compiled.program.slots.size() > MaxSlots) {
        compiled.reason = "the line has too many values to compile";
    }
    if (compiled.reason.empty() && !CheckedAgainstEngine(compiled, engine)) {
        compiled.reason = "the program does not give the engine's outcome";
    }
    TheCompilingEngines.Give(std::move(compiling));
    if (!compiled.reason.empty()) {
        compiled.program = {};
        compiled.columnsRead.clear();
        for (std::size_t c = 0; c < columnNames.size(); ++c) compiled.columnsRead.push_back(c);
    }
}

CompiledFormula::~CompiledFormula() = default;

bool CompiledFormula::Compiled() const { return m_pProgram->reason.empty(); }
std::string_view CompiledFormula::Reason() const { return m_pProgram->reason; }
std::size_t CompiledFormula::FailedSetupLine() const { return m_pProgram->failedSetupLine; }
std::string_view CompiledFormula::FailedSetupMessage() const { return m_pProgram->failedSetupMessage; }
std::span<const std::size_t> CompiledFormula::ColumnsRead() const { return m_pProgram->columnsRead; }
std::size_t CompiledFormula::OperationCount() const { return m_pProgram->program.code.size(); }

std::size_t CompiledFormula::Run(std::span<const double* const> columns, std::size_t rows, const RowOutcomes& out,
                                 const RunOptions& options) const {
    const std::size_t threads = std::max<std::size_t>(1, std::min<std::size_t>(options.threads, rows / RowsPerThread));
    if (threads == 1) return RunPart(*m_pProgram, columns, 0, rows, out, options.stop);
    auto bound = [&](std::size_t part) { return rows * part / threads; };
    std::vector<std::size_t> done(threads);
    RunParts(threads, [&](std::size_t part) {
        done[part] = RunPart(*m_pProgram, columns, bound(part), bound(part + 1), out, options.stop);
    });
    // The rows done from the start: up to the first part that stopped early.
    for (std::size_t part = 0; part < threads; ++part) {
        if (done[part] != bound(part + 1)) return done[part];
    }
    return rows;
}
