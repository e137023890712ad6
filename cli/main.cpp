// mintor: the command-line calculator. Picks the mode from the arguments and
// from whether standard input is a terminal.
#include <unistd.h>

#include <string>

#include "batch.h"
#include "calculator.h"
#include "options.h"
#include "output.h"
#include "repl.h"
#include "report.h"

namespace {

constexpr int ExitOk = 0;
constexpr int ExitLastLineFailed = 1;
constexpr int ExitUsage = 2;

void WriteDirect(int fd, std::string_view text) {
    OutputSink sink(fd, true);
    sink.Append(text);
}

int RunExpressions(const Options& options, Reporter& reporter) {
    bool lastFailed = false;
    for (std::string_view expression : options.expressions) lastFailed = reporter.Run(expression);
    return lastFailed ? ExitLastLineFailed : ExitOk;
}

int RunStandardInput(Reporter& reporter) {
    switch (RunBatch(STDIN_FILENO, reporter)) {
        case BatchEnd::LastSucceeded: return ExitOk;
        case BatchEnd::LastFailed: return ExitLastLineFailed;
        case BatchEnd::ReadError: break;
    }
    WriteDirect(STDERR_FILENO, "mintor: cannot read standard input\n");
    return ExitLastLineFailed;
}

// Arguments or standard input, reported for a script. Messages share the
// output's buffer when both go to one file, so they stay in order there.
int RunForScript(const Options& options, Calculator& calculator) {
    OutputSink out(STDOUT_FILENO, IsTerminal(STDOUT_FILENO));
    OutputSink separateErrors(STDERR_FILENO, IsTerminal(STDERR_FILENO));
    OutputSink& errors = SameFile(STDOUT_FILENO, STDERR_FILENO) ? out : separateErrors;
    Reporter reporter(calculator, options.json ? ReportFormat::Json : ReportFormat::Plain, out, errors);

    int status = options.expressions.empty() ? RunStandardInput(reporter) : RunExpressions(options, reporter);
    out.Flush();
    separateErrors.Flush();
    if (out.Failed()) {
        WriteDirect(STDERR_FILENO, "mintor: cannot write standard output\n");
        status = ExitLastLineFailed;
    }
    return status;
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    const std::string usageError = ParseArguments(argc, argv, options);
    if (!usageError.empty()) {
        WriteDirect(STDERR_FILENO, "mintor: " + usageError + "\nTry 'mintor --help' for more information.\n");
        return ExitUsage;
    }
    if (options.help) {
        WriteDirect(STDOUT_FILENO, HelpText());
        return ExitOk;
    }
    if (options.version) {
        WriteDirect(STDOUT_FILENO, "mintor " MINTOR_VERSION "\n");
        return ExitOk;
    }

    Calculator calculator(options.passBytes);
    if (options.expressions.empty() && !options.json && IsTerminal(STDIN_FILENO)) {
        return RunInteractive(calculator, options.passBytes);
    }
    return RunForScript(options, calculator);
}
