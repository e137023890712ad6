// The compiled form against the engine, row by row: the input's first line
// is the formula, the lines after it up to an empty line are setup lines,
// and the bytes after that are the rows' values, three doubles a row (the
// columns a, b and c). Every row's value bits, failed flag, text, message
// and notes must be what an engine in the setup state gives that row.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "compiled.h"
#include "evaluator.h"

namespace {
const std::vector<std::string> Columns = {"a", "b", "c"};
// Rows enough for more than one block of the replay, few enough to stay fast.
constexpr std::size_t MaxRows = 600;

bool SameBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

[[noreturn]] void Differs(const char* what, std::size_t row) {
    std::fprintf(stderr, "the compiled form's %s differs from the engine's in row %zu\n", what, row);
    std::abort();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view input(reinterpret_cast<const char*>(data), size);
    auto nextLine = [&]() {
        const std::size_t end = input.find('\n');
        std::string_view line = input.substr(0, end);
        input.remove_prefix(end == std::string_view::npos ? input.size() : end + 1);
        return line;
    };
    const std::string formula(nextLine());
    std::vector<std::string> setup;
    while (!input.empty()) {
        std::string_view line = nextLine();
        if (line.empty()) break;
        setup.emplace_back(line);
    }
    const std::size_t rows = std::min(MaxRows, input.size() / (8 * Columns.size()));
    std::vector<std::vector<double>> columns(Columns.size(), std::vector<double>(rows));
    for (std::size_t row = 0; row < rows; ++row) {
        for (std::size_t c = 0; c < Columns.size(); ++c) {
            std::memcpy(&columns[c][row], input.data() + 8 * (row * Columns.size() + c), 8);
        }
    }

    CompiledFormula compiled(formula, Columns, setup);
    std::vector<double> values(rows);
    std::vector<std::uint8_t> failed(rows);
    std::vector<std::string> texts(rows), messages(rows);
    std::vector<std::vector<RowNote>> notes(rows);
    const double* pointers[] = {columns[0].data(), columns[1].data(), columns[2].data()};
    compiled.Run(pointers, rows, {values.data(), failed.data(), texts.data(), messages.data(), notes.data()});

    Evaluator engine;
    for (const std::string& line : setup) engine.Evaluate(line);
    EngineState start;
    engine.SaveState(start);
    VariableTable lent;
    for (std::size_t row = 0; row < rows; ++row) {
        for (std::size_t c = 0; c < Columns.size(); ++c) lent.Set(Columns[c]) = columns[c][row];
        const std::string_view text = engine.Evaluate(formula, &lent);
        if (!SameBits(values[row], engine.LastResult())) Differs("value", row);
        if (failed[row] != engine.LastLineFailed()) Differs("failed flag", row);
        if (texts[row] != text) Differs("text", row);
        if (messages[row] != (engine.LastLineFailed() ? engine.Message() : std::string())) Differs("message", row);
        const auto engineNotes = engine.Notes();
        if (notes[row].size() != engineNotes.size()) Differs("notes", row);
        for (std::size_t i = 0; i < engineNotes.size(); ++i) {
            const RowNote& note = notes[row][i];
            if (note.kind != engineNotes[i].kind || note.at != engineNotes[i].at ||
                note.text != NoteText(engineNotes[i])) {
                Differs("notes", row);
            }
        }
        engine.RestoreState(start);
    }
    return 0;
}
