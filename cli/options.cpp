#include "options.h"

#include <algorithm>
#include <array>
#include <numeric>

namespace {

// Every long option, for the suggestion after a mistyped one.
constexpr std::array<std::string_view, 7> LongOptions = {"--file",   "--json", "--latin1", "--quiet",
                                                         "--strict", "--help", "--version"};

// Returns false for an argument that is no known flag.
bool ApplyFlag(std::string_view argument, Options& options) {
    if (argument == "--json") {
        options.json = true;
    } else if (argument == "--latin1") {
        options.passBytes = true;
    } else if (argument == "--quiet" || argument == "-q") {
        options.quiet = true;
    } else if (argument == "--strict") {
        options.strict = true;
    } else if (argument == "--help" || argument == "-h") {
        options.help = true;
    } else if (argument == "--version") {
        options.version = true;
    } else {
        return false;
    }
    return true;
}

// A formula may begin with a minus: "-3+5", "-.5", "-(1+2)", "-@". No
// option begins with "-" and one of these characters.
bool IsFormulaWithMinus(std::string_view argument) {
    if (argument.size() < 2 || argument[0] != '-') return false;
    const char next = argument[1];
    return (next >= '0' && next <= '9') || next == '.' || next == '(' || next == '@';
}

// The file name of "-f NAME", "-fNAME", "--file NAME" or "--file=NAME";
// for the separate forms it is the next argument, and i moves past it.
// Returns false when the argument is no file option; sets error when its
// name is missing.
bool TakeFileOption(int argc, char** argv, int& i, Options& options, std::string& error) {
    const std::string_view argument = argv[i];
    std::string_view name;
    if (argument == "-f" || argument == "--file") {
        if (i + 1 >= argc) {
            error = "option '" + std::string(argument) + "' needs a file name";
            return true;
        }
        name = argv[++i];
    } else if (argument.starts_with("--file=")) {
        name = argument.substr(std::string_view("--file=").size());
    } else if (argument.starts_with("-f")) {
        name = argument.substr(2);
    } else {
        return false;
    }
    if (name.empty()) error = "option '" + std::string(argument) + "' needs a file name";
    options.sources.push_back({Source::Kind::File, name});
    return true;
}

// The number of one-character insertions, deletions and substitutions
// that turn a into b.
std::size_t EditDistance(std::string_view a, std::string_view b) {
    std::vector<std::size_t> row(b.size() + 1);
    std::iota(row.begin(), row.end(), std::size_t{0});
    for (std::size_t i = 1; i <= a.size(); ++i) {
        std::size_t diagonal = row[0];
        row[0] = i;
        for (std::size_t j = 1; j <= b.size(); ++j) {
            const std::size_t substituted = diagonal + (a[i - 1] == b[j - 1] ? 0 : 1);
            diagonal = row[j];
            row[j] = std::min({substituted, row[j] + 1, row[j - 1] + 1});
        }
    }
    return row[b.size()];
}

std::string UnknownOption(std::string_view argument) {
    const std::string quoted = "'" + std::string(argument) + "'";
    const std::string_view nearest = argument.starts_with("--") ? NearestLongOption(argument) : std::string_view{};
    if (!nearest.empty()) return "unknown option " + quoted + "; did you mean '" + std::string(nearest) + "'?";
    return "unknown option " + quoted + " (use '--' before a formula that begins with '-')";
}

}  // namespace

// An abbreviation names the option it begins; otherwise the option at most
// two edits away, the first of equals in LongOptions. "=VALUE" plays no part.
std::string_view NearestLongOption(std::string_view typed) {
    typed = typed.substr(0, typed.find('='));
    constexpr std::size_t MaxEdits = 2;
    std::string_view nearest;
    std::size_t nearestEdits = MaxEdits + 1;
    for (const std::string_view option : LongOptions) {
        if (typed.size() > 2 && option.starts_with(typed)) return option;
        const std::size_t edits = EditDistance(typed, option);
        if (edits < nearestEdits) {
            nearest = option;
            nearestEdits = edits;
        }
    }
    return nearest;
}

// Options may stand anywhere before "--"; every other argument that begins
// with "-" there must be one, so a mistyped flag is never taken for a formula.
std::string ParseArguments(int argc, char** argv, Options& options) {
    bool optionsEnded = false;
    std::string error;
    for (int i = 1; i < argc && error.empty(); ++i) {
        const std::string_view argument = argv[i];
        if (optionsEnded || argument.empty() || argument[0] != '-' || IsFormulaWithMinus(argument)) {
            options.sources.push_back({Source::Kind::Formula, argument});
        } else if (argument == "--") {
            optionsEnded = true;
        } else if (!ApplyFlag(argument, options) && !TakeFileOption(argc, argv, i, options, error)) {
            error = UnknownOption(argument);
        }
    }
    return error;
}
