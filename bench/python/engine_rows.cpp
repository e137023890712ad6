// The C++ engine's cost per row for the Python benchmark: one formula over
// the rows of columns (raw float64 files the benchmark wrote), each row's
// values lent through kept references, as mintor.evaluate_columns lends
// them. Prints the best of five runs in ns per row, for the line alone
// ("one-shot": Evaluate) and with the state restored after each row, as
// evaluate_columns does.
//   usage: engine_rows FORMULA ROWS NAME=FILE... [-- SETUP_LINE...]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "evaluator.h"

namespace {
struct Column {
    std::string name;
    std::vector<double> values;
};

std::vector<double> ReadColumn(const std::string& path, std::size_t rows) {
    std::vector<double> values(rows);
    std::ifstream in(path, std::ios::binary);
    in.read(reinterpret_cast<char*>(values.data()), static_cast<std::streamsize>(rows * sizeof(double)));
    if (!in) {
        std::fprintf(stderr, "engine_rows: cannot read %zu rows from %s\n", rows, path.c_str());
        std::exit(2);
    }
    return values;
}

// Nanoseconds per row of one pass; the checksum keeps the results alive.
double Pass(const std::string& formula, const std::vector<Column>& columns, const std::vector<std::string>& setup,
            bool restore, double& checksum) {
    Evaluator engine;
    for (const std::string& line : setup) engine.Evaluate(line);
    VariableTable lent;
    std::vector<double*> slots;
    // All names first: entering one may move the values of those before it.
    for (const Column& column : columns) lent.Set(column.name);
    for (const Column& column : columns) slots.push_back(&lent.Set(column.name));
    EngineState start;
    engine.SaveState(start);
    const std::size_t rows = columns.empty() ? 0 : columns[0].values.size();
    auto begin = std::chrono::steady_clock::now();
    for (std::size_t row = 0; row < rows; ++row) {
        for (std::size_t c = 0; c < slots.size(); ++c) *slots[c] = columns[c].values[row];
        engine.Evaluate(formula, &lent);
        checksum += engine.LastLineFailed() ? 0.0 : engine.LastResult();
        if (restore) engine.RestoreState(start);
    }
    std::chrono::duration<double, std::nano> spent = std::chrono::steady_clock::now() - begin;
    return spent.count() / static_cast<double>(rows);
}
}  // namespace

int main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: engine_rows FORMULA ROWS NAME=FILE... [-- SETUP_LINE...]\n");
        return 2;
    }
    std::string formula = argv[1];
    std::size_t rows = std::strtoull(argv[2], nullptr, 10);
    std::vector<Column> columns;
    std::vector<std::string> setup;
    int i = 3;
    for (; i < argc && std::string(argv[i]) != "--"; ++i) {
        std::string argument = argv[i];
        std::size_t equals = argument.find('=');
        columns.push_back({argument.substr(0, equals), ReadColumn(argument.substr(equals + 1), rows)});
    }
    for (++i; i < argc; ++i) setup.emplace_back(argv[i]);
    double checksum = 0.0;
    double oneShot = 1e300;
    double restored = 1e300;
    for (int run = 0; run < 5; ++run) {
        oneShot = std::min(oneShot, Pass(formula, columns, setup, false, checksum));
        restored = std::min(restored, Pass(formula, columns, setup, true, checksum));
    }
    std::printf("{\"one_shot_ns\": %.2f, \"restored_ns\": %.2f, \"checksum\": %.17g}\n", oneShot, restored, checksum);
    return 0;
}
