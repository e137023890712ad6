// The command line: flags, formulas and files.
#pragma once

#include <string>
#include <string_view>
#include <vector>

// One argument that gives lines to evaluate: a formula, or a file of them.
struct Source {
    enum class Kind { Formula, File };
    Kind kind;
    std::string_view text;  // the formula, or the file's name ("-" is standard input)
};

struct Options {
    bool json = false;
    bool passBytes = false;
    bool quiet = false;   // no notes on standard error
    bool strict = false;  // stop at the first line that fails or has a note
    bool help = false;
    bool version = false;
    std::vector<Source> sources;  // in the order given
};

// Fills options from argv. Returns the text of a usage error, or an empty
// string when the arguments are valid.
std::string ParseArguments(int argc, char** argv, Options& options);

// The long option nearest to a mistyped one, or empty when none is near.
std::string_view NearestLongOption(std::string_view typed);
