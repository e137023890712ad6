/*
 * Checks column names against what the engine itself would make of them. An engine first runs the
 * setup lines, then lists its names, which are sorted into keywords and user functions; each
 * column name is held against both sets and against the names before it. The first problem found
 * ends the search.
 */
#include "column_names.h"

#include <set>
#include <string_view>

#include "evaluator.h"
#include "widen.h"

namespace mintor {
namespace {
bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// ASCII only, whatever the locale: "x1" passes, while "1x", "x_1" and an empty name fail.
bool IsName(std::string_view name) {
    if (name.empty() || !IsLetter(name[0])) return false;
    for (char c : name) {
        if (!IsLetter(c) && !IsDigit(c)) return false;
    }
    return true;
}

std::string LowerCase(std::string_view text) {
    std::string lower(text);
    for (char& c : lower) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return lower;
}

std::wstring Quoted(std::string_view name) { return L"\"" + WidenFromWindows1252(name) + L"\""; }
}  // namespace

std::wstring ColumnNameProblem(std::span<const std::string> names, std::span<const std::string> setup) {
    Evaluator engine;
    for (const std::string& line : setup) engine.Evaluate(line);
    std::set<std::string> keywords;
    std::set<std::string> functions;
    engine.ForEachName([&](std::string_view name, Evaluator::NameKind kind) {
        // Keywords are stored in lower case and looked up the same way, so letter case cannot hide
        // one. Functions are stored and compared exactly as written.
        if (kind == Evaluator::NameKind::Keyword) keywords.insert(LowerCase(name));
        if (kind == Evaluator::NameKind::Function) functions.insert(std::string(name));
    });
    // Holds views into names, which outlives the set. The comparison is exact, so "a" and "A"
    // count as two names.
    std::set<std::string_view> seen;
    for (const std::string& name : names) {
        if (!IsName(name))
            return L"the column name " + Quoted(name) + L" is no name a formula can use (a letter, then letters and "
                                                        L"digits)";
        if (keywords.count(LowerCase(name)) != 0)
            return L"the column name " + Quoted(name) + L" is a built-in word, which a formula never reads as a "
                                                        L"variable";
        if (functions.count(name) != 0)
            return L"the column name " + Quoted(name) + L" is a user function of the setup lines, which a formula "
                                                        L"calls in place of the column";
        if (!seen.insert(name).second) return L"the column name " + Quoted(name) + L" is given twice";
    }
    return {};
}

}  // namespace mintor
