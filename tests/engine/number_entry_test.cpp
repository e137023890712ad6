// EvaluateNumber against Evaluate: two engines fed the same lines, one
// through each entry, must give the same number (the result text read by
// ReadDecimal, compared bit for bit), and leave the same failed flag,
// message, last result and notes, so that every later line answers alike.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "evaluator.h"
#include "line_check.h"
#include "line_table.h"

namespace {
std::uint64_t BitsOf(double value) { return std::bit_cast<std::uint64_t>(value); }

std::string NotesOf(const Evaluator& engine) {
    std::string text;
    for (const Note& note : engine.Notes()) {
        text.append(NoteKindName(note.kind)).append("@").append(std::to_string(note.at));
        text.append(":").append(note.subject).append(":").append(note.function).append(" ");
    }
    return text + "+" + std::to_string(engine.NotesNotKept());
}

// The two engines side by side. Odd lines of the second go through
// Evaluate too, so that a line after an EvaluateNumber line is also
// compared by its text.
class EntryPair {
public:
    // False, with the difference in *why, when the engines part.
    bool Feed(std::string_view line, bool numberEntry, std::string* why) {
        std::string_view text = m_plain.Evaluate(line);
        double expected = ReadDecimal(text);
        double number = 0;
        std::string_view numberText;
        if (numberEntry) {
            bool direct = m_numbered.EvaluateNumber(line, number, numberText);
            m_nDirect += direct;
            if (!direct) {
                if (numberText != text) return Part(why, "text " + Shown(numberText) + ", not " + Shown(text));
                number = ReadDecimal(numberText);
            }
        } else {
            numberText = m_numbered.Evaluate(line);
            if (numberText != text) return Part(why, "text " + Shown(numberText) + ", not " + Shown(text));
            number = ReadDecimal(numberText);
        }
        if (BitsOf(number) != BitsOf(expected))
            return Part(why, "number " + std::to_string(number) + ", not " + std::to_string(expected));
        if (m_numbered.LastLineFailed() != m_plain.LastLineFailed()) return Part(why, "failed flag");
        if (m_numbered.Message() != m_plain.Message()) return Part(why, "message " + m_numbered.Message());
        if (BitsOf(m_numbered.LastResult()) != BitsOf(m_plain.LastResult())) return Part(why, "last result");
        if (NotesOf(m_numbered) != NotesOf(m_plain))
            return Part(why, "notes " + NotesOf(m_numbered) + ", not " + NotesOf(m_plain));
        return true;
    }
    // How many lines the number entry answered without a text.
    int Direct() const { return m_nDirect; }

private:
    static bool Part(std::string* why, std::string text) {
        *why = std::move(text);
        return false;
    }
    Evaluator m_plain;
    Evaluator m_numbered;
    int m_nDirect = 0;
};

void RunTables(const std::string& directory, const std::string& extension) {
    int direct = 0;
    for (const TableGroup& group : ReadLineTables(directory, extension)) {
        EntryPair pair;
        bool numberEntry = true;
        for (const TableLine& row : group.lines) {
            std::string why;
            EXPECT_TRUE(pair.Feed(row.input, numberEntry, &why))
                << group.file << ":" << row.lineNumber << "  " << Shown(row.input) << ": " << why;
            numberEntry = !numberEntry;
        }
        direct += pair.Direct();
    }
    EXPECT_GT(direct, 0) << "no line was answered without its text";
}

TEST(NumberEntry, CaseTablesAnswerAlike) { RunTables(MINTOR_CASES_DIR, ".cases"); }

TEST(NumberEntry, HostileTablesAnswerAlike) { RunTables(MINTOR_HOSTILE_DIR, ".lines"); }

// The lines where the number comes without a text, and their neighbours
// that must keep it: signed zeros, the ends of the 15-digit range, the
// other modes and fixed decimals, statements before ";" and function
// bodies (whose texts the line reads), messages and listings.
TEST(NumberEntry, EdgesOfTheDirectAnswer) {
    // clang-format off
    const std::vector<std::pair<std::string, bool>> lines = {
        {"0", true},           {"-0", true},         {"0*-1", true},       {"-5", true},
        {"999999999999999", true}, {"-999999999999999", true}, {"1e15", false}, {"1/3", false},
        {"1/0", false},        {"-1/0", false},      {"0/0", false},       {"1e308*10", false},
        {"1e-300/1e10", false},    {"hex", false},       {"255", false},       {"0", false},
        {"dec", true},         {"fix=2", false},     {"3", false},         {"fix=-1", true},
        {"f:=x*2", false}   ,   {"f(21)", true},      {"1;2", true},        {"var y", false},
        {"?", false},          {"$", false},         {"@", true},          {"1+", false},
        {"bin", false},        {"5", false},         {"chr", false},       {"65", false},
        {"dec", true},         {"1+2*pow(3,4)-sqr(abs(-2))", true}, {"#", false}, {"(", true},
    };
    // clang-format on
    EntryPair pair;
    for (const auto& [line, direct] : lines) {
        int before = pair.Direct();
        std::string why;
        EXPECT_TRUE(pair.Feed(line, true, &why)) << Shown(line) << ": " << why;
        EXPECT_EQ(pair.Direct() - before, direct ? 1 : 0) << Shown(line);
    }
}

// Random lines over the language's pieces, each engine pair fed a run of
// them so that what one line leaves meets the next.
TEST(NumberEntry, RandomLinesAnswerAlike) {
    const std::vector<std::string> pieces = {
        "0",   "1",   "2",    "7",    "-",   "+",    "*",    "/",   "^",
        "%",   "(",   ")",    ",",    ";",   "=",    "x",    "y",   "f",
        "@",   "'a",  "0x1F", "101b", "1.5", "1e15", "1e-7", "0.1", "999999999999999",
        "pow", "sqr", "abs",  "sin",  "hex", "dec",  "bin",  "chr", "fix=",
        "-0",  " ",   "$",    "?",    "#",   "&",    "|",
    };
    std::mt19937 random(20261225);
    std::uniform_int_distribution<std::size_t> pick(0, pieces.size() - 1);
    std::uniform_int_distribution<int> length(1, 12);
    for (int run = 0; run < 200; ++run) {
        EntryPair pair;
        for (int i = 0; i < 100; ++i) {
            std::string line;
            for (int n = length(random); n > 0; --n) line += pieces[pick(random)];
            std::string why;
            ASSERT_TRUE(pair.Feed(line, (random() & 1) != 0, &why))
                << "run " << run << ", " << Shown(line) << ": " << why;
        }
    }
}
}  // namespace
