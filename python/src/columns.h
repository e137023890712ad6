// One formula over the rows of columns of numbers: each row's values lent
// to the engine as outer variables, every row from the state the setup
// lines left.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace mintor_py {
struct ColumnJob {
    std::string formula;
    std::vector<std::string> setup;
    std::vector<std::string> names;
    std::vector<const double*> columns;  // one for each name, rows long
    std::size_t rows = 0;
    bool texts = false;
};

struct ColumnOutput {
    double* values;  // rows long: the computed double, NaN where the row failed
    bool* failed;    // rows long
    // With job.texts, rows long: each row's result text.
    std::vector<std::string> texts;
};

// The first setup line that fails, with its message; empty when none does.
std::string FailingSetupLine(const ColumnJob& job);
// Splits the rows over threads engines, one thread each; call without the
// interpreter lock.
void RunRows(const ColumnJob& job, ColumnOutput& out, std::size_t threads);
}  // namespace mintor_py
