// What the case files cannot show: a caller's variable table, the help
// text's shape, and engines side by side.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

#include "evaluator.h"
#include "line_table.h"

namespace {
std::string Eval(Evaluator& engine, std::string_view line) { return std::string(engine.Evaluate(line)); }

TEST(OuterVariables, AreReadFirstListedAndNeverWritten) {
    VariableTable outer;
    outer.Set("rate") = 0.5;
    outer.Set("pi") = 3;
    Evaluator engine;
    EXPECT_EQ(Eval(engine, "rate*4"), "0");  // not lent yet
    EXPECT_EQ(std::string(engine.Evaluate("rate*4", &outer)), "2");
    EXPECT_EQ(Eval(engine, "pi"), "3");  // the caller's table is kept and read first
    EXPECT_EQ(Eval(engine, "rate=9"), "9");
    EXPECT_EQ(*outer.Find("rate"), 0.5);  // assignments go to the engine's own table
    EXPECT_EQ(Eval(engine, "rate"), "0.5");
    EXPECT_EQ(Eval(engine, "rate+=1"), "10");  // the old value is the engine's own
    EXPECT_EQ(Eval(engine, "$"), "[rate] = 10\n[pi] = 3.14159\n[e] = 2.71828\n[rate] = 0.5\n[pi] = 3\n");
}

TEST(OuterVariables, AnOuterXHidesTheArgument) {
    VariableTable outer;
    outer.Set("x") = 100;
    Evaluator engine;
    engine.Evaluate("f:=x+1", &outer);
    EXPECT_EQ(Eval(engine, "f(1)"), "101");
}

TEST(OuterVariables, AnEmptyNameInTheCallersTableIsStillNoName) {
    VariableTable outer;
    outer.Set("") = 1;
    Evaluator engine;
    EXPECT_EQ(std::string(engine.Evaluate("_", &outer)), "0");
    EXPECT_EQ(engine.Message(), "Syntax Error: var ");
}

std::vector<std::string> Keywords(const Evaluator& engine) {
    std::vector<std::string> keywords;
    engine.ForEachName([&](std::string_view name, Evaluator::NameKind kind) {
        if (kind == Evaluator::NameKind::Keyword) keywords.emplace_back(name);
    });
    return keywords;
}

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
        lines.push_back(text.substr(start, end - start));
    lines.push_back(text.substr(start));
    return lines;
}

std::vector<std::string> Words(const std::string& line) {
    std::vector<std::string> words;
    for (std::size_t start = 0, end; start < line.size(); start = end + 1) {
        end = line.find(' ', start);
        if (end == std::string::npos) end = line.size();
        if (end > start) words.push_back(line.substr(start, end - start));
    }
    return words;
}

// The help ends with the keywords, whatever they are: each once, in the
// order the engine lists them, each followed by one blank, at most ten a
// line and only the last line short, and no line feed after a short line.
TEST(HelpText, EndsWithEveryKeywordInListingOrderTenALine) {
    Evaluator engine;
    std::vector<std::string> keywords = Keywords(engine);
    ASSERT_FALSE(keywords.empty());
    std::string help = Eval(engine, "?");
    EXPECT_FALSE(engine.LastLineFailed());
    ASSERT_FALSE(help.empty());
    std::vector<std::string> lines = Lines(help);
    if (lines.back().empty()) lines.pop_back();  // a last line of exactly ten names
    std::vector<std::string> listed;
    std::size_t first = lines.size();
    while (first > 0 && listed.size() < keywords.size()) {
        std::vector<std::string> words = Words(lines[--first]);
        listed.insert(listed.begin(), words.begin(), words.end());
    }
    EXPECT_EQ(listed, keywords);
    for (std::size_t i = first; i < lines.size(); ++i) {
        std::size_t names = Words(lines[i]).size();
        bool last = i + 1 == lines.size();
        EXPECT_TRUE(names == 10 || (last && names > 0 && names < 10)) << "line " << i << ": " << lines[i];
        bool blankAfterEach = !lines[i].empty() && lines[i].front() != ' ' && lines[i].back() == ' ' &&
                              lines[i].find("  ") == std::string::npos;
        EXPECT_TRUE(blankAfterEach) << "line " << i << ": " << lines[i];
    }
    EXPECT_EQ(help.back() == '\n', keywords.size() % 10 == 0);
}

TEST(Engines, ShareNothing) {
    Evaluator first;
    Evaluator second;
    EXPECT_EQ(Eval(first, "a=1;hex;fix=2"), "0x0");
    EXPECT_EQ(Eval(second, "a"), "0");
    EXPECT_EQ(Eval(second, "1/4"), "0.25");
}

TEST(Engines, TheResultViewLastsUntilTheNextLine) {
    Evaluator engine;
    std::string_view text = engine.Evaluate("f:=x*2");
    EXPECT_EQ(text, "f := x*2");
    std::string kept(text);
    EXPECT_EQ(Eval(engine, "f(21)"), "42");
    EXPECT_EQ(kept, "f := x*2");
}
}  // namespace

namespace {
TEST(Bounds, AStackPastItsLimitEndsTheStatementAndIsEmptied) {
    Evaluator engine;
    std::string opens(Evaluator::MaxStackHeight + 10, '(');
    EXPECT_EQ(Eval(engine, opens), "Syntax Error: stack");
    EXPECT_TRUE(engine.LastLineFailed());
    EXPECT_EQ(Eval(engine, "1+1"), "2");
    EXPECT_EQ(Eval(engine, "+0"), "Syntax Error: value");  // no value was left behind
}

// An operator, a literal and a "(" are pushed without a capacity test, into
// the room the loop's height check keeps; each runs on to the bound within
// it (under the sanitizers a push past that room is a fault). "(" is above.
TEST(Bounds, EachPushWithoutItsOwnTestRunsToTheLimitWithinItsRoom) {
    for (std::string_view unit : {"-", "1+", "1,"}) {
        std::string line;
        // Past the bound by more than the heights grow between two checks.
        for (std::size_t i = 0; i < Evaluator::MaxStackHeight + 1000; ++i) line += unit;
        Evaluator engine;
        EXPECT_EQ(Eval(engine, line), "Syntax Error: stack") << unit;
    }
}

TEST(Bounds, LeftoversOfShortLinesCannotPileUpWithoutLimit) {
    Evaluator engine;
    std::string values;
    for (int i = 0; i < 1000; ++i) values += "1,";
    values += "1";
    std::size_t lines = Evaluator::MaxStackHeight / 1000 + 2;
    bool stopped = false;
    for (std::size_t i = 0; i < lines && !stopped; ++i) stopped = Eval(engine, values) == "Syntax Error: stack";
    EXPECT_TRUE(stopped);
    EXPECT_EQ(Eval(engine, "+0"), "Syntax Error: value");
}
}  // namespace

TEST(NameListing, GivesKeywordsThenVariablesThenFunctionsAndChangesNothing) {
    Evaluator engine;
    Eval(engine, "rate=2");
    Eval(engine, "f:=x+1");
    std::vector<std::string> keywords;
    std::string rest;
    engine.ForEachName([&](std::string_view name, Evaluator::NameKind kind) {
        if (kind == Evaluator::NameKind::Keyword) {
            EXPECT_TRUE(rest.empty()) << "keyword after the other names: " << name;
            keywords.emplace_back(name);
            return;
        }
        rest += kind == Evaluator::NameKind::Variable ? "v:" : "f:";
        rest += name;
        rest += ' ';
    });
    EXPECT_EQ(keywords, Keywords(Evaluator()));  // names a line defines are never keywords
    EXPECT_EQ(rest, "v:rate v:pi v:e f:f ");
    EXPECT_EQ(Eval(engine, "f(rate)"), "3");
}

namespace {
std::string Upper(std::string name) {
    for (char& c : name) c = c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
    return name;
}

// Keywords are found by a key packed from their letters: every one in any
// letter case, and no name one letter longer or shorter.
TEST(Keywords, MatchWholeInAnyCaseAndNothingNearThem) {
    std::vector<std::string> keywords = Keywords(Evaluator());
    auto isKeyword = [&](const std::string& name) {
        return std::find(keywords.begin(), keywords.end(), name) != keywords.end();
    };
    for (const std::string& keyword : keywords) {
        Evaluator lower;
        Evaluator upper;
        EXPECT_EQ(Eval(upper, Upper(keyword) + "(0.5)"), Eval(lower, keyword + "(0.5)")) << keyword;
        EXPECT_EQ(upper.Message(), "") << keyword;  // no unknown name on the way
        Evaluator fresh;
        for (const std::string& near : {keyword + "q", keyword + "0", keyword.substr(0, keyword.size() - 1)}) {
            if (isKeyword(near)) continue;
            EXPECT_EQ(Eval(fresh, near), "0") << near;
            EXPECT_EQ(fresh.Message(), "Syntax Error: var " + near);
        }
    }
}

bool HoldsWord(const std::string& text, const std::string& word) {
    auto isWordByte = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; };
    for (std::size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + 1)) {
        bool startsWord = at == 0 || !isWordByte(text[at - 1]);
        std::size_t end = at + word.size();
        if (startsWord && (end == text.size() || !isWordByte(text[end]))) return true;
    }
    return false;
}

// A keyword the engine has but no case table uses is a keyword nobody tests.
TEST(Keywords, EachIsUsedByTheCaseTables) {
    std::vector<TableGroup> groups = ReadLineTables(MINTOR_CASES_DIR, ".cases");
    for (const std::string& keyword : Keywords(Evaluator())) {
        bool used = std::any_of(groups.begin(), groups.end(), [&](const TableGroup& group) {
            return std::any_of(group.lines.begin(), group.lines.end(),
                               [&](const TableLine& row) { return HoldsWord(row.input, keyword); });
        });
        EXPECT_TRUE(used) << keyword;
    }
}

// A keyword whose function has no case in the engine's switch would do
// nothing: each changes the value it is given, or the modes, on an engine
// at start-up or on one with every mode and the fixed decimals changed.
TEST(Keywords, EachDoesSomething) {
    const std::string value = "(-1.5)";
    for (const std::string& keyword : Keywords(Evaluator())) {
        bool changed = false;
        for (const char* setup : {"", "hex;gon;fix=3"}) {
            Evaluator plain;
            Evaluator called;
            plain.Evaluate(setup);
            called.Evaluate(setup);
            const std::string before = Eval(plain, value);
            const std::string after = Eval(called, keyword + value);
            changed = changed || after != before || Eval(called, "\xA7") != Eval(plain, "\xA7");
        }
        EXPECT_TRUE(changed) << keyword;
    }
}
}  // namespace
