// The command line: flags and expressions.
#pragma once

#include <string>
#include <string_view>
#include <vector>

struct Options {
    bool json = false;
    bool passBytes = false;
    bool help = false;
    bool version = false;
    std::vector<std::string_view> expressions;
};

// Fills options from argv. Returns the text of a usage error, or an empty
// string when the arguments are valid.
std::string ParseArguments(int argc, char** argv, Options& options);

std::string_view HelpText();
