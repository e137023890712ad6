// The compiled form over columns of 10^6 and 10^7 rows, one thread and
// eight (items_per_second counts rows: 1e9 over it is ns per row), beside
// muparser's bulk mode on the same formulas in its syntax, beside the engine evaluating the line row by row (what
// every row cost before the compiled form), and compiling the help line.
#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

#include <muParser.h>

#include "compiled.h"

namespace {
struct Formula {
    const char* name;
    const char* line;
    std::vector<std::string> setup;
    const char* muparserLine;  // f is x*x+1 there, as a function of its own
};
const Formula Formulas[] = {
    {"product_sqrt", "a*b+sqrt(c)", {}, "a*b+sqrt(c)"},
    {"sums_of_products", "a*b+c*a+b*c+a", {}, "a*b+c*a+b*c+a"},
    {"user_function", "f(a)+f(b)*c", {"f:=x*x+1"}, "f(a)+f(b)*c"},
    {"functions", "pow(abs(a),1.5)+sin(b)*abs(c)-pow(b,3)", {}, "abs(a)^1.5+sin(b)*abs(c)-b^3"},
};
const std::vector<std::string> Names = {"a", "b", "c"};

struct Columns {
    std::vector<double> a, b, c, values;
    std::vector<std::uint8_t> failed;
};
const Columns& Data(std::size_t rows) {
    static std::vector<std::pair<std::size_t, Columns>> made;
    for (auto& [size, columns] : made) {
        if (size == rows) return columns;
    }
    Columns columns{std::vector<double>(rows), std::vector<double>(rows), std::vector<double>(rows),
                    std::vector<double>(rows), std::vector<std::uint8_t>(rows)};
    std::mt19937_64 random(1);
    std::uniform_real_distribution<double> uniform(-10.0, 10.0);
    for (std::size_t i = 0; i < rows; ++i) {
        columns.a[i] = uniform(random);
        columns.b[i] = uniform(random);
        columns.c[i] = std::fabs(uniform(random));
    }
    made.emplace_back(rows, std::move(columns));
    return made.back().second;
}

void RunColumns(benchmark::State& state, const Formula& formula, std::size_t rows, unsigned threads) {
    CompiledFormula compiled(formula.line, Names, formula.setup);
    Columns& data = const_cast<Columns&>(Data(rows));
    const double* pointers[] = {data.a.data(), data.b.data(), data.c.data()};
    for (auto _ : state) compiled.Run(pointers, rows, {data.values.data(), data.failed.data()}, {threads});
    state.SetItemsProcessed(static_cast<std::int64_t>(rows) * state.iterations());
    state.SetLabel(compiled.Compiled() ? "compiled" : std::string(compiled.Reason()));
}

// The engine row by row: every row's text scanned again.
void RunEngineRows(benchmark::State& state, const Formula& formula) {
    constexpr std::size_t Rows = 100000;
    const Columns& data = Data(Rows);
    Evaluator engine;
    for (const std::string& line : formula.setup) engine.Evaluate(line);
    EngineState start;
    engine.SaveState(start);
    VariableTable lent;
    // All names first: entering one may move the values of those before it.
    for (const char* name : {"a", "b", "c"}) lent.Set(name);
    double* slots[] = {&lent.Set("a"), &lent.Set("b"), &lent.Set("c")};
    for (auto _ : state) {
        for (std::size_t row = 0; row < Rows; ++row) {
            *slots[0] = data.a[row];
            *slots[1] = data.b[row];
            *slots[2] = data.c[row];
            benchmark::DoNotOptimize(engine.Evaluate(formula.line, &lent));
            engine.RestoreState(start);
        }
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(Rows) * state.iterations());
}

double SquarePlusOne(double x) { return x * x + 1; }

// muparser's bulk mode: variables bound to the columns, one call for all rows.
void RunMuparserBulk(benchmark::State& state, const Formula& formula, std::size_t rows) {
    Columns& data = const_cast<Columns&>(Data(rows));
    mu::Parser parser;
    parser.DefineVar("a", data.a.data());
    parser.DefineVar("b", data.b.data());
    parser.DefineVar("c", data.c.data());
    parser.DefineFun("f", SquarePlusOne);
    parser.SetExpr(formula.muparserLine);
    for (auto _ : state) parser.Eval(data.values.data(), static_cast<int>(rows));
    state.SetItemsProcessed(static_cast<std::int64_t>(rows) * state.iterations());
}

void CompileHelpLine(benchmark::State& state) {
    for (auto _ : state) {
        CompiledFormula compiled("1+2*pow(3,4)-sqr(abs(-2))", Names);
        benchmark::DoNotOptimize(compiled.Compiled());
    }
}

const bool Registered = [] {
    for (const Formula& formula : Formulas) {
        for (std::size_t rows : {std::size_t{1000000}, std::size_t{10000000}}) {
            for (unsigned threads : {1u, 8u}) {
                const std::string name = std::string("columns/") + formula.name + "/rows:" + std::to_string(rows) +
                                         "/threads:" + std::to_string(threads);
                benchmark::RegisterBenchmark(name.c_str(), RunColumns, std::cref(formula), rows, threads)
                    ->Unit(benchmark::kMillisecond)
                    ->UseRealTime();
            }
        }
        benchmark::RegisterBenchmark((std::string("engine_rows/") + formula.name).c_str(), RunEngineRows,
                                     std::cref(formula))
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark((std::string("muparser_bulk/") + formula.name + "/rows:1000000").c_str(),
                                     RunMuparserBulk, std::cref(formula), std::size_t{1000000})
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
    }
    benchmark::RegisterBenchmark("compile/help_line", CompileHelpLine)->Unit(benchmark::kMicrosecond);
    return true;
}();
}  // namespace

BENCHMARK_MAIN();
