#include "options.h"

namespace {

// Returns false for an argument that is no known option.
bool ApplyOption(std::string_view argument, Options& options) {
    if (argument == "--json") {
        options.json = true;
    } else if (argument == "--latin1") {
        options.passBytes = true;
    } else if (argument == "--help" || argument == "-h") {
        options.help = true;
    } else if (argument == "--version") {
        options.version = true;
    } else {
        return false;
    }
    return true;
}

}  // namespace

// Options may stand anywhere before "--"; every argument that begins with
// "-" there must be one, so a mistyped flag is never taken for a formula.
std::string ParseArguments(int argc, char** argv, Options& options) {
    bool optionsEnded = false;
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        if (optionsEnded || argument.empty() || argument[0] != '-') {
            options.expressions.push_back(argument);
        } else if (argument == "--") {
            optionsEnded = true;
        } else if (!ApplyOption(argument, options)) {
            return "unknown option '" + std::string(argument) + "' (use '--' before an expression that begins with '-')";
        }
    }
    return {};
}

std::string_view HelpText() {
    return R"(Usage: mintor [OPTION]... [--] [EXPRESSION]...
A formula calculator. All lines of one call share one calculator, so
variables, functions and modes carry over from line to line.

With EXPRESSIONs, each one is a line, evaluated in order, and each result is
printed on a line of its own; standard input is not read. Without them, each
line of standard input is one evaluation; when standard input is a terminal,
an interactive calculator with line editing and history starts instead
(Ctrl-D quits). Type ? for the calculator's own help.

Options:
  --json      print one JSON object per line instead of the result text:
                {"text":"...","value":...,"error":...,"message":"..."}
              text: the result text. value: the number the text reads as (a
              leading decimal number, otherwise 0; a number beyond the double
              range is written 1e999 or -1e999). error: true when the line's
              last statement ended in an error. message: the calculator's
              latest error message, which a successful line leaves as it was.
              With --json the calculator is never interactive.
  --latin1    pass bytes through unchanged: input and output are Latin-1
              instead of UTF-8 (--json output is UTF-8 all the same)
  -h, --help  show this help and exit
  --version   show the version and exit
  --          end of options: later arguments are expressions even if they
              begin with "-", as in: mintor -- -3+5

Text: the calculator works in Latin-1. Input is read as UTF-8 and converted,
so "§" reaches it as the status command; a character outside Latin-1 (such
as "€") and every byte of malformed UTF-8 become the control character SUB
(0x1A), which the calculator rejects as an unknown name. Results are written
as UTF-8. A line ends at a NUL byte; a carriage return at the end of an input
line is dropped.

Errors: where a line ends in an error, the result text is printed as it is
and the message goes to standard error as "mintor: MESSAGE" (in the
interactive calculator it stands beside the result).

Exit status: 0 normally; 1 when the last line evaluated ended in an error, or
input or output failed; 2 for a usage error.
)";
}
