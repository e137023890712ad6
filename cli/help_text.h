// The texts that explain mintor in English.
#pragma once

#include <string_view>

// What --help prints: usage, options, then the language in brief.
std::string_view HelpText();

// The language in brief, which "help" at the prompt prints.
std::string_view LanguageSummary();
