// The English texts that list the language by hand, checked against the
// engine's tables: every operator form the engine's help lists, every
// keyword and every command must stand in the matching entry of the
// summary that "mintor --help" and "help" print, of the manual page, and
// of the README's tour. A row added to a table and not to these fails here.
#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "command_table.h"
#include "evaluator.h"
#include "help_text.h"
#include "operator_table.h"

namespace {
std::string ReadFile(const char* path) {
    std::ifstream in(path, std::ios::binary);
    EXPECT_TRUE(in) << path;
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::vector<std::string> Lines(std::string_view text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t end; (end = text.find('\n', start)) != std::string_view::npos; start = end + 1) {
        lines.emplace_back(text.substr(start, end - start));
    }
    lines.emplace_back(text.substr(start));
    return lines;
}

// The words of a text: what stands between blanks, quotes, backticks,
// commas, parentheses, full stops and semicolons, none of which is or is
// part of an operator, keyword or command.
std::set<std::string> Words(std::string_view text) {
    std::set<std::string> words;
    std::string word;
    for (char c : text) {
        if (std::string_view(" \t\n\"`,().;").find(c) != std::string_view::npos) {
            if (!word.empty()) words.insert(word);
            word.clear();
        } else {
            word.push_back(c);
        }
    }
    if (!word.empty()) words.insert(word);
    return words;
}

// An entry of the summary: "  name   text", continued on lines indented
// further.
std::string SummaryEntry(std::string_view summary, std::string_view name) {
    std::string entry;
    bool in = false;
    for (const std::string& line : Lines(summary)) {
        const bool starts = line.size() > 2 && line.compare(0, 2, "  ") == 0 && line[2] != ' ';
        if (starts) in = line.compare(2, name.size() + 1, std::string(name) + " ") == 0;
        if (in) entry.append(line).push_back('\n');
    }
    EXPECT_FALSE(entry.empty()) << "no entry " << name << " in the summary";
    return entry;
}

// The manual page's escapes that these entries use, and what they stand for.
constexpr std::pair<std::string_view, std::string_view> ManualEscapes[] = {
    {"\\(sc", "\xC2\xA7"}, {"\\(aq", "'"}, {"\\(dq", "\""}, {"\\-", "-"}, {"\\&", ""},
    {"\\fB", ""},          {"\\fI", ""},   {"\\fR", ""},    {"\\fP", ""},
};

// The manual page's text with those escapes resolved and the macro names
// dropped.
std::string PlainManualPage(std::string_view page) {
    std::string plain;
    for (std::string_view line : Lines(page)) {
        if (line.starts_with('.'))
            line = line.find(' ') == std::string_view::npos ? "" : line.substr(line.find(' ') + 1);
        for (std::size_t at = 0; at < line.size();) {
            bool resolved = false;
            for (const auto& [escape, meaning] : ManualEscapes) {
                if (!line.substr(at).starts_with(escape)) continue;
                plain.append(meaning);
                at += escape.size();
                resolved = true;
                break;
            }
            if (!resolved) plain.push_back(line[at++]);
        }
        plain.push_back('\n');
    }
    return plain;
}

// The manual page's paragraph under the tag heading (".TP", then heading).
std::string ManualEntry(std::string_view page, std::string_view heading) {
    std::string entry;
    const std::vector<std::string> lines = Lines(page);
    for (std::size_t i = 1; i < lines.size(); ++i) {
        if (lines[i] != heading || lines[i - 1] != ".TP") continue;
        for (std::size_t j = i + 1; j < lines.size() && !lines[j].starts_with(".TP") && !lines[j].starts_with(".SH");
             ++j) {
            entry.append(lines[j]).push_back('\n');
        }
    }
    EXPECT_FALSE(entry.empty()) << "no entry " << heading << " in the manual page";
    return PlainManualPage(entry);
}

// The README's paragraph that begins with lead.
std::string ReadmeParagraph(std::string_view readme, std::string_view lead) {
    const std::size_t start = readme.find(std::string("\n") + std::string(lead));
    EXPECT_NE(start, std::string_view::npos) << "no paragraph " << lead << " in the README";
    if (start == std::string_view::npos) return {};
    return std::string(readme.substr(start, readme.find("\n\n", start + 1) - start));
}

std::string Utf8OfLatin1(std::string_view latin1) {
    std::string utf8;
    for (char c : latin1) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x80) {
            utf8.push_back(c);
        } else {
            utf8.push_back(static_cast<char>(0xC0 | byte >> 6));
            utf8.push_back(static_cast<char>(0x80 | (byte & 0x3F)));
        }
    }
    return utf8;
}

// The forms the engine's help lists ("+", "+=", ...).
std::vector<std::string> ListedOperatorForms() {
    std::vector<std::string> forms;
    for (const operators::Row& row : operators::Table) {
        if (row.helpPlace) forms.emplace_back(1, row.character);
        if (row.pairHelpPlace) forms.push_back(std::string{row.character, '='});
    }
    return forms;
}

std::vector<std::string> KeywordsInUtf8() {
    std::vector<std::string> keywords;
    Evaluator().ForEachName([&](std::string_view name, Evaluator::NameKind kind) {
        if (kind == Evaluator::NameKind::Keyword) keywords.push_back(Utf8OfLatin1(name));
    });
    return keywords;
}

std::vector<std::string> CommandsInUtf8() {
    std::vector<std::string> characters;
    for (const commands::Row& row : commands::Table) characters.push_back(Utf8OfLatin1(std::string(1, row.character)));
    return characters;
}

void ExpectEachIn(const std::vector<std::string>& wanted, const std::string& text, std::string_view where) {
    ASSERT_FALSE(wanted.empty());
    const std::set<std::string> words = Words(text);
    for (const std::string& word : wanted) EXPECT_TRUE(words.count(word)) << '"' << word << "\" is not in " << where;
}

TEST(ListedWords, TheSummaryListsEveryOperatorKeywordAndCommand) {
    const std::string_view summary = LanguageSummary();
    ExpectEachIn(ListedOperatorForms(), SummaryEntry(summary, "operators"), "the summary's operators");
    ExpectEachIn(KeywordsInUtf8(), SummaryEntry(summary, "functions") + SummaryEntry(summary, "modes"),
                 "the summary's functions and modes");
    ExpectEachIn(CommandsInUtf8(), SummaryEntry(summary, "commands"), "the summary's commands");
}

TEST(ListedWords, TheManualPageListsEveryOperatorKeywordAndCommand) {
    const std::string page = ReadFile(MINTOR_MANUAL_PAGE);
    ExpectEachIn(ListedOperatorForms(), ManualEntry(page, "Operators"), "the manual page's Operators");
    ExpectEachIn(KeywordsInUtf8(), ManualEntry(page, "Functions") + ManualEntry(page, "Modes"),
                 "the manual page's Functions and Modes");
    ExpectEachIn(CommandsInUtf8(), ManualEntry(page, "Commands"), "the manual page's Commands");
}

TEST(ListedWords, TheReadmesTourListsEveryKeywordAndCommand) {
    const std::string readme = ReadFile(MINTOR_README);
    ExpectEachIn(KeywordsInUtf8(), ReadmeParagraph(readme, "Built-in words:"), "the README's built-in words");
    ExpectEachIn(CommandsInUtf8(), ReadmeParagraph(readme, "Commands:"), "the README's commands");
}

}  // namespace
