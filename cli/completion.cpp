#include "completion.h"

#include <editline/readline.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

const Calculator* g_calculator = nullptr;

// Every character that cannot be part of a name ends the word being
// completed; names are letters and digits only. These are the blanks,
// quotes and brackets, and the engine's operator, punctuation and command
// characters, which its tables give. The line editor breaks words at bytes
// of the terminal's UTF-8, where a byte above 0x7F is part of a longer
// character, so of the commands only the ASCII ones are breaks.
std::string WordBreaks() {
    std::string breaks = std::string(" \t\n\"'`[]{}\\").append(Evaluator::OperatorCharacters());
    for (const char c : Evaluator::CommandCharacters()) {
        if (static_cast<unsigned char>(c) < 0x80) breaks.push_back(c);
    }
    return breaks;
}

char LowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }
char UpperAscii(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

bool StartsWithAnyCase(std::string_view name, std::string_view prefix) {
    return name.size() >= prefix.size() && std::equal(prefix.begin(), prefix.end(), name.begin(),
                                                      [](char a, char b) { return LowerAscii(a) == LowerAscii(b); });
}

// A keyword as the user began it: what was typed, then the rest in capitals
// when the typed part is all capitals ("SQ" gives "SQRT", "Sq" "Sqrt").
std::string InTypedCase(std::string_view keyword, std::string_view prefix) {
    const bool capitals = std::any_of(prefix.begin(), prefix.end(), [](char c) { return c >= 'A' && c <= 'Z'; }) &&
                          std::none_of(prefix.begin(), prefix.end(), [](char c) { return c >= 'a' && c <= 'z'; });
    std::string word(prefix);
    for (const char c : keyword.substr(prefix.size())) word.push_back(capitals ? UpperAscii(c) : c);
    return word;
}

// The names that begin with prefix, in the terminal's UTF-8. Keywords match
// in any letter case, as the language reads them; variables and functions
// only as they were spelt.
std::vector<std::string> NamesStartingWith(std::string_view prefix) {
    std::vector<std::string> matches;
    g_calculator->ForEachName([&](std::string_view latin1Name, Evaluator::NameKind kind) {
        std::string name;
        g_calculator->AppendText(name, latin1Name);
        if (kind == Evaluator::NameKind::Keyword) {
            if (StartsWithAnyCase(name, prefix)) matches.push_back(InTypedCase(name, prefix));
        } else if (name.starts_with(prefix)) {
            matches.push_back(std::move(name));
        }
    });
    return matches;
}

// The line editor asks for the matches one at a time, state 0 first, and
// frees each with free().
char* NextMatch(const char* prefix, int state) {
    static std::vector<std::string> matches;
    static std::size_t next = 0;
    if (state == 0) {
        matches = NamesStartingWith(prefix);
        next = 0;
    }
    if (next >= matches.size()) return nullptr;
    return strdup(matches[next++].c_str());
}

}  // namespace

void InstallCompletion(const Calculator& calculator) {
    g_calculator = &calculator;
    // libedit finds the word's start by the basic set; GNU readline by the
    // completer's. Both are given the same, kept for the session.
    static std::string wordBreaks = WordBreaks();
    rl_basic_word_break_characters = wordBreaks.data();
    rl_completer_word_break_characters = wordBreaks.data();
    // The editor's own matching asks this for the candidates, in place of
    // file names.
    rl_completion_entry_function = NextMatch;
}
