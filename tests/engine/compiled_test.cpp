// The compiled form against the engine, row by row: every row's value bits,
// failed flag, text, message and notes must be what the engine gives that
// row, for lines from the case tables and random ones, after setups that
// define functions, set modes and leave values, with rows of hostile values.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>

#include "compiled.h"
#include "line_table.h"

namespace {

const std::vector<std::string> Columns = {"a", "b", "c"};

struct Reference {
    std::vector<double> values;
    std::vector<std::uint8_t> failed;
    std::vector<std::string> texts, messages;
    std::vector<std::vector<RowNote>> notes;
};

// Each row on the engine, from the state the setup lines leave.
Reference EngineRows(const std::string& line, const std::vector<std::string>& setup,
                     const std::vector<std::vector<double>>& columns, std::size_t rows) {
    Evaluator engine;
    for (const std::string& s : setup) engine.Evaluate(s);
    EngineState start;
    engine.SaveState(start);
    VariableTable lent;
    Reference out{std::vector<double>(rows), std::vector<std::uint8_t>(rows), std::vector<std::string>(rows),
                  std::vector<std::string>(rows), std::vector<std::vector<RowNote>>(rows)};
    for (std::size_t row = 0; row < rows; ++row) {
        for (std::size_t c = 0; c < Columns.size(); ++c) lent.Set(Columns[c]) = columns[c][row];
        out.texts[row] = engine.Evaluate(line, &lent);
        out.failed[row] = engine.LastLineFailed();
        out.values[row] = engine.LastResult();
        out.messages[row] = out.failed[row] ? engine.Message() : std::string();
        for (const Note& note : engine.Notes()) out.notes[row].push_back({note.kind, note.at, NoteText(note)});
        engine.RestoreState(start);
    }
    return out;
}

std::uint64_t Bits(double value) {
    std::uint64_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

// The values a row may hold: the check's edge values among ordinary ones.
std::vector<double> HostileValues() {
    const double inf = std::numeric_limits<double>::infinity();
    // clang-format off
    return {std::numeric_limits<double>::quiet_NaN(), inf, -inf, 1.7976931348623157e308, -1.7976931348623157e308,
            4.9e-324, -0.0, 0.0, 1.0, 2.0, -3.0, 0.5, 3e9, -3e9, 2147483648.0, 4294967296.0, 1e300, 65.0, 0.1, 7.25};
    // clang-format on
}

std::vector<std::vector<double>> RandomColumns(std::mt19937_64& random, std::size_t rows) {
    const std::vector<double> hostile = HostileValues();
    std::vector<std::vector<double>> columns(Columns.size(), std::vector<double>(rows));
    std::uniform_real_distribution<double> ordinary(-10.0, 10.0);
    for (auto& column : columns) {
        for (double& value : column) {
            value = random() % 3 == 0 ? hostile[random() % hostile.size()] : ordinary(random);
        }
    }
    return columns;
}

// A line of random pieces of the language, mostly well formed.
std::string RandomLine(std::mt19937_64& random) {
    // clang-format off
    static const char* const Operands[] = {"a", "b", "c", "x", "d", "2", "0.5", "3", "1e3", "0x1F", "101b", "'A",
                                           "3000000000", "@", "pi", "f(a)", "f(b*c)", "g(c)", "sqrt(a)", "pow(a,b)",
                                           "sin(b)", "int(c)", "fract(a)", "abs(a)", "-a", "-2", "!a", "~b", "fak(c)",
                                           "exp(a)", "log(b)", "log10(c)", "cube(a)", "sqr(b)", "atan(c)", "acos(a)",
                                           "asin(b)", "tan(c)", "cos(a)", "(a+b)", "(a)"};
    static const char* const Operators[] = {"+", "-", "*", "/", "%", "&", "|", "^", "<", ">", "==", "!=", "<=", ">=",
                                            "*", "+", "-", "/"};
    static const char* const Extras[] = {"d=", "a=", "d+=", "b*=", ";", ",", ")", "(", " ", "hex;", "deg;", "fix=2;",
                                         "y", "1,2", "pow(", "int("};
    // clang-format on
    std::string line;
    const int pieces = 1 + static_cast<int>(random() % 8);
    for (int i = 0; i < pieces; ++i) {
        if (random() % 6 == 0) line += Extras[random() % std::size(Extras)];
        line += Operands[random() % std::size(Operands)];
        if (i + 1 < pieces) line += Operators[random() % std::size(Operators)];
    }
    if (random() % 10 == 0) line += Operators[random() % std::size(Operators)];
    return line;
}

const std::vector<std::vector<std::string>>& Setups() {
    static const std::vector<std::vector<std::string>> setups = {
        {},
        {"f:=x*x+1", "g:=sqrt(x)+a"},
        {"f:=x*x+1", "hex"},
        {"f:=x/3", "fix=3"},
        {"f:=x/3", "fix=0"},
        {"deg", "f:=sin(x)"},
        {"gon", "bin"},
        {"chr"},
        {"2*", "d=4"},
        {"5;7", "x=3", "f:=x+x"},
        {"f:=y+x", "g:=f(x)*2"},
        {"1/0", "d=1e308"},
    };
    return setups;
}

// Every output of the compiled form against the engine's, row by row.
void ExpectRowsAsEngine(const std::string& line, const std::vector<std::string>& setup,
                        const std::vector<std::vector<double>>& columns, unsigned threads = 1) {
    const std::size_t rows = columns[0].size();
    const Reference expected = EngineRows(line, setup, columns, rows);
    CompiledFormula formula(line, Columns, setup);
    std::vector<double> values(rows);
    std::vector<std::uint8_t> failed(rows);
    std::vector<std::string> texts(rows), messages(rows);
    std::vector<std::vector<RowNote>> notes(rows);
    const double* pointers[] = {columns[0].data(), columns[1].data(), columns[2].data()};
    ASSERT_EQ(formula.Run(pointers, rows, {values.data(), failed.data(), texts.data(), messages.data(), notes.data()},
                          {threads}),
              rows);
    // Without the texts, messages and notes, the short way for values and flags.
    std::vector<double> bareValues(rows);
    std::vector<std::uint8_t> bareFailed(rows);
    formula.Run(pointers, rows, {bareValues.data(), bareFailed.data()}, {threads});
    for (std::size_t row = 0; row < rows; ++row) {
        SCOPED_TRACE(testing::Message() << "line '" << line << "', setup " << testing::PrintToString(setup) << ", row "
                                        << row << " (" << columns[0][row] << ", " << columns[1][row] << ", "
                                        << columns[2][row] << "), compiled " << formula.Compiled() << " "
                                        << formula.Reason());
        ASSERT_EQ(Bits(values[row]), Bits(expected.values[row])) << values[row] << " vs " << expected.values[row];
        ASSERT_EQ(Bits(bareValues[row]), Bits(expected.values[row]));
        ASSERT_EQ(failed[row], expected.failed[row]);
        ASSERT_EQ(bareFailed[row], expected.failed[row]);
        ASSERT_EQ(texts[row], expected.texts[row]);
        ASSERT_EQ(messages[row], expected.messages[row]);
        ASSERT_EQ(notes[row], expected.notes[row]);
    }
}

TEST(CompiledForm, RandomLinesGiveTheEnginesRows) {
    std::mt19937_64 random(20270103);
    for (int i = 0; i < 3000; ++i) {
        const std::string line = RandomLine(random);
        const auto& setup = Setups()[random() % Setups().size()];
        ExpectRowsAsEngine(line, setup, RandomColumns(random, 24));
        if (HasFatalFailure()) return;
    }
}

// The case tables' lines (each as a formula of its own) under every setup.
TEST(CompiledForm, CaseTableLinesGiveTheEnginesRows) {
    std::mt19937_64 random(7);
    for (const TableGroup& group : ReadLineTables(MINTOR_CASES_DIR, ".cases")) {
        for (const TableLine& table : group.lines) {
            if (table.input.size() > 2000) continue;  // the bounds' long lines: the engine's own tests
            for (const auto& setup : Setups()) {
                if (random() % 4 != 0) continue;
                ExpectRowsAsEngine(table.input, setup, RandomColumns(random, 8));
                if (HasFatalFailure()) return;
            }
        }
    }
}

// Rows that trip a guard, beside rows that do not, in one block: each such
// row is the engine's, and the line still compiles.
TEST(CompiledForm, RowsThatTripAGuardTakeTheEngine) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        const char* line;
        std::vector<std::string> setup;
        std::vector<double> a, b;
    };
    const Case cases[] = {
        {"sqrt(a)+b", {}, {4, -1, 9}, {1, 1, 1}},                  // a check fails midway
        {"a/b*0+1", {}, {1, 0, 2}, {1, 0, 0}},                     // 0/0, inf*0
        {"int(a)+b", {}, {1, 3e9, -3e9}, {0, 0, 0}},               // the integer wraps, with a note
        {"a%b", {}, {7, 7, -2147483648.0}, {2, 0, -1}},            // no remainder: the missing value
        {"f(a)+b", {"f:=sqrt(x)"}, {4, -4, 1}, {1, 1, 1}},         // the body fails: 0 and a note
        {"a+b", {}, {1, 1.7976931348623157e308, nan}, {1, 0, 1}},  // the missing value and a NaN as data
        {"(a<b)+1", {}, {1, nan, 2}, {2, 1, 1}},                   // a NaN compared
        {"hex;a", {}, {255, 5e9, -1}, {0, 0, 0}},                  // hexadecimal text of a wrapped integer
    };
    for (const Case& c : cases) {
        CompiledFormula formula(c.line, Columns, c.setup);
        EXPECT_TRUE(formula.Compiled()) << c.line << ": " << formula.Reason();
        std::vector<double> third(c.a.size(), 1.0);
        ExpectRowsAsEngine(c.line, c.setup, {c.a, c.b, third});
    }
}

// Lines whose rows all take the engine, and why.
TEST(CompiledForm, LinesThatDoNotCompileSayWhy) {
    struct Case {
        const char* line;
        const char* reason;
    };
    const Case cases[] = {
        {"?", "the line runs a command"},          {"a;$", "the line runs a command"},
        {"g:=x*a", "the line defines a function"}, {"fix(a);b", "the fixed decimals are set from a row's value"},
        {"h(a)", "the line reaches a bound"},      {"a{10000:+1}", "the line has too many values to compile"},
    };
    for (const Case& c : cases) {
        const std::string line = ExpandField(c.line);
        CompiledFormula formula(line, Columns, std::vector<std::string>{"h:=h(x)+1"});
        EXPECT_FALSE(formula.Compiled()) << c.line;
        EXPECT_EQ(formula.Reason(), c.reason) << c.line;
        EXPECT_EQ(formula.ColumnsRead().size(), Columns.size());
        ExpectRowsAsEngine(line, {"h:=h(x)+1"}, {{1, 2}, {2, 3}, {3, 4}});
    }
}

// A line whose value check fails for the first values it is recorded with
// compiles with others; the names it reads are the columns it needs.
TEST(CompiledForm, ReadsItsColumnsAndTriesOtherValues) {
    CompiledFormula formula("sqrt(c-1)+c*c", Columns);
    EXPECT_TRUE(formula.Compiled()) << formula.Reason();
    EXPECT_EQ(std::vector<std::size_t>(formula.ColumnsRead().begin(), formula.ColumnsRead().end()),
              std::vector<std::size_t>{2});
    ExpectRowsAsEngine("sqrt(c-1)+c*c", {}, {{0, 0, 0}, {0, 0, 0}, {1, 0.5, 10}});
}

// Every column is lent, however many there are and whatever their names'
// places in the lent table, on the compiled way and the engine's.
TEST(CompiledForm, ManyColumnsEachLent) {
    std::vector<std::string> names;
    for (char first = 'a'; first <= 'z'; ++first) {
        if (first == 'e' || first == 'x') continue;  // the engine's e, and the parameter
        names.push_back(std::string(1, first));
        names.push_back(std::string(1, first) + "2");
    }
    std::string sum = names[0];
    for (std::size_t i = 1; i < names.size(); ++i) sum += "+" + names[i];
    // The sum of all, and a line that fails before it reads them (the engine's way).
    for (const std::string& line : {sum, "?;" + sum, "q;" + sum}) {
        CompiledFormula formula(line, names);
        std::vector<std::vector<double>> columns(names.size(), std::vector<double>(3));
        double expected[3] = {0, 0, 0};
        for (std::size_t c = 0; c < names.size(); ++c) {
            for (std::size_t row = 0; row < 3; ++row) {
                columns[c][row] = static_cast<double>((c + 1) * (row + 1));
                expected[row] += columns[c][row];
            }
        }
        std::vector<const double*> pointers;
        for (const auto& column : columns) pointers.push_back(column.data());
        double values[3];
        std::uint8_t failed[3];
        formula.Run(pointers, 3, {values, failed});
        for (std::size_t row = 0; row < 3; ++row) EXPECT_EQ(values[row], expected[row]) << line << ", row " << row;
    }
}

// Threads split the rows; a stop flag that is set ends the run early.
TEST(CompiledForm, ThreadsAndStop) {
    std::mt19937_64 random(3);
    ExpectRowsAsEngine("a*b+sqrt(c)", {}, RandomColumns(random, 600000), 4);
    CompiledFormula formula("a*b+sqrt(c)", Columns);
    std::vector<double> column(100000, 2.0), values(column.size());
    const double* pointers[] = {column.data(), column.data(), column.data()};
    std::atomic<bool> stop{true};
    EXPECT_LT(formula.Run(pointers, column.size(), {values.data()}, {1, &stop}), column.size());
}

}  // namespace
