// The compiled form's outer side: the setup, the recording, and the rows
// split over threads and blocks, with the guards' rows handed to the engine.
#include "compiled.h"

#include <algorithm>
#include "parallel_parts.h"
#include "row_runner.h"

struct CompiledProgram {
    std::string formula;
    std::vector<std::string> names;
    EngineState setup;
    std::size_t failedSetupLine = 0;
    std::string failedSetupMessage;
    std::string reason;
    std::vector<std::size_t> columnsRead;
};

namespace {
// Rows a thread takes at a time between polls of the stop flag.
constexpr std::size_t BlockRows = 1024;
// Fewer rows than this for each thread do not pay for starting it.
constexpr std::size_t RowsPerThread = 16384;

std::size_t RunPart(const CompiledProgram& program, std::span<const double* const> columns, std::size_t begin,
                    std::size_t end, const RowOutcomes& out, const std::atomic<bool>* stop) {
    RowRunner runner(program.setup, program.names);
    for (std::size_t block = begin; block < end; block += BlockRows) {
        if (stop && stop->load(std::memory_order_relaxed)) return block;
        const std::size_t blockEnd = std::min(end, block + BlockRows);
        for (std::size_t row = block; row < blockEnd; ++row) runner.Run(program.formula, columns, row, out);
    }
    return end;
}
}  // namespace

CompiledFormula::CompiledFormula(std::string_view formula, std::span<const std::string> columnNames,
                                 std::span<const std::string> setup)
    : m_pProgram(std::make_unique<CompiledProgram>()) {
    CompiledProgram& program = *m_pProgram;
    program.formula.assign(formula);
    program.names.assign(columnNames.begin(), columnNames.end());
    Evaluator engine;
    for (std::size_t i = 0; i < setup.size(); ++i) {
        engine.Evaluate(setup[i]);
        if (engine.LastLineFailed() && program.failedSetupLine == 0) {
            program.failedSetupLine = i + 1;
            program.failedSetupMessage = engine.Message();
        }
    }
    engine.SaveState(program.setup);
    program.reason = "the line is not recorded";
    for (std::size_t c = 0; c < columnNames.size(); ++c) program.columnsRead.push_back(c);
}

CompiledFormula::~CompiledFormula() = default;

bool CompiledFormula::Compiled() const { return m_pProgram->reason.empty(); }
std::string_view CompiledFormula::Reason() const { return m_pProgram->reason; }
std::size_t CompiledFormula::FailedSetupLine() const { return m_pProgram->failedSetupLine; }
std::string_view CompiledFormula::FailedSetupMessage() const { return m_pProgram->failedSetupMessage; }
std::span<const std::size_t> CompiledFormula::ColumnsRead() const { return m_pProgram->columnsRead; }
std::size_t CompiledFormula::OperationCount() const { return 0; }

std::size_t CompiledFormula::Run(std::span<const double* const> columns, std::size_t rows, const RowOutcomes& out,
                                 const RunOptions& options) const {
    const std::size_t threads =
        std::max<std::size_t>(1, std::min<std::size_t>(options.threads, rows / RowsPerThread));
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
