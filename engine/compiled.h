// A line compiled once and run over the rows of columns of numbers.
//
// Each row is the line evaluated on an engine in the state the setup lines
// left, with the row's values lent as variables under the column names
// (VariableTable), and every row starts from that state again: rows are
// independent. The outcome of every row is the engine's own, bit for bit and
// byte for byte: the value "@" would hold afterwards, the failed flag, the
// message, the result text and the notes.
//
// The compiled form is recorded by the engine's own pass over the line: the
// value operations it performs become a short program over the rows. A row
// whose values would take the line another way than the recorded one (a
// value that fails the value check, an integer that wraps where notes are
// asked for) is run through the engine itself, and so is every row of a line
// that does not compile (Reason says why). Nothing here throws on any input
// but std::bad_alloc.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "evaluator.h"

struct CompiledProgram;

// A note of one row, owned: its kind, where in the line it points (bytes of
// the line as given) and its text (NoteText).
struct RowNote {
    NoteKind kind;
    std::uint32_t at;
    std::string text;
    bool operator==(const RowNote&) const = default;
};

// Where Run writes each row's outcome; every pointer that is set points to
// rows entries (of the rows Run is given).
struct RowOutcomes {
    double* values = nullptr;               // the value "@" holds after the row
    std::uint8_t* failed = nullptr;         // 1 where the line's last statement failed
    std::string* texts = nullptr;           // the result text
    std::string* messages = nullptr;        // the message where the row failed, "" elsewhere
    std::vector<RowNote>* notes = nullptr;  // the row's notes, in the order they arose
};

struct RunOptions {
    // Threads that split the rows; 0 or 1: the calling thread alone.
    unsigned threads = 1;
    // Polled between blocks of rows: once it is true, Run stops early.
    const std::atomic<bool>* stop = nullptr;
};

class CompiledFormula {
public:
    // Runs the setup lines on a new engine, one after the other, then records
    // formula with the names of columns lent. A setup line that fails is
    // kept, as the engine keeps it; FailedSetupLine tells of it.
    CompiledFormula(std::string_view formula, std::span<const std::string> columnNames,
                    std::span<const std::string> setup = {});
    ~CompiledFormula();
    CompiledFormula(const CompiledFormula&) = delete;
    CompiledFormula& operator=(const CompiledFormula&) = delete;

    // Whether the line compiled; if not, every row runs through the engine
    // and Reason says why ("" when it compiled).
    bool Compiled() const;
    std::string_view Reason() const;

    // The index (1-based) and message of the first setup line that failed,
    // or 0 and "".
    std::size_t FailedSetupLine() const;
    std::string_view FailedSetupMessage() const;

    // The columns the line reads, as indices into columnNames, in order.
    // Where the line does not compile: every column.
    std::span<const std::size_t> ColumnsRead() const;

    // Evaluates rows [0, rows): columns holds one pointer per column name,
    // each to rows values (a column the line does not read may be null).
    // Returns the number of rows done from the start, rows unless stopped.
    // Run may be called from several threads at once.
    std::size_t Run(std::span<const double* const> columns, std::size_t rows, const RowOutcomes& out,
                    const RunOptions& options = {}) const;

    // The program, for tests and benchmarks: how many operations it has and
    // how many of them are function calls.
    std::size_t OperationCount() const;

private:
    std::unique_ptr<CompiledProgram> m_pProgram;
};
