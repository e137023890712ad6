// mintor: the command-line calculator. Picks the mode from the arguments and
// from whether standard input is a terminal.
#include <unistd.h>

#include <string>

#include "batch.h"
#include "calculator.h"
#include "help_text.h"
#include "input_files.h"
#include "options.h"
#include "output.h"
#include "repl.h"
#include "report.h"

namespace {

constexpr int ExitOk = 0;
constexpr int ExitLastLineFailed = 1;
constexpr int ExitUsage = 2;  // also a file that cannot be opened or read

void WriteDirect(int fd, std::string_view text) {
    OutputSink sink(fd, true);
    sink.Append(text);
}

constexpr std::string_view StandardInputName = "-";
constexpr std::string_view StandardInputLabel = "<stdin>";  // as messages name it

int StatusOf(const Reporter& reporter) {
    return reporter.LastFailed() || reporter.Stopped() ? ExitLastLineFailed : ExitOk;
}

// Formulas and files in the order given. A file that cannot be read ends
// the call there, and so does a line that stops strict reporting.
int RunSources(const Options& options, const InputFiles& files, Reporter& reporter, OutputSink& errors) {
    std::size_t fileIndex = 0;
    for (const Source& source : options.sources) {
        if (reporter.Stopped()) break;
        if (source.kind == Source::Kind::Formula) {
            reporter.Origin().BeginArguments();
            reporter.Run(source.text);
            continue;
        }
        reporter.Origin().BeginFile(source.text == StandardInputName ? StandardInputLabel : source.text);
        if (!RunBatch(files.Descriptor(fileIndex++), reporter)) {
            errors.Append("mintor: cannot read '");
            errors.Append(source.text);
            errors.Append("'\n");
            return ExitUsage;
        }
    }
    return StatusOf(reporter);
}

int RunStandardInput(Reporter& reporter, OutputSink& errors) {
    reporter.Origin().BeginFile(StandardInputLabel);
    if (RunBatch(STDIN_FILENO, reporter)) return StatusOf(reporter);
    errors.Append("mintor: cannot read standard input\n");
    return ExitLastLineFailed;
}

// Formulas, files or standard input, reported for a script. Messages share
// the output's buffer when both go to one file, so they stay in order there.
int RunForScript(const Options& options, const InputFiles& files, Calculator& calculator) {
    OutputSink out(STDOUT_FILENO, IsTerminal(STDOUT_FILENO));
    OutputSink separateErrors(STDERR_FILENO, IsTerminal(STDERR_FILENO));
    OutputSink& errors = SameFile(STDOUT_FILENO, STDERR_FILENO) ? out : separateErrors;
    const ReportSettings settings{options.json ? ReportFormat::Json : ReportFormat::Plain, options.quiet,
                                  options.strict};
    Reporter reporter(calculator, settings, out, errors);

    int status =
        options.sources.empty() ? RunStandardInput(reporter, errors) : RunSources(options, files, reporter, errors);
    out.Flush();
    separateErrors.Flush();
    if (out.Failed()) {
        WriteDirect(STDERR_FILENO, "mintor: cannot write standard output\n");
        if (status == ExitOk) status = ExitLastLineFailed;
    }
    return status;
}

int UsageError(const std::string& error) {
    WriteDirect(STDERR_FILENO, "mintor: " + error + "\nTry 'mintor --help' for more information.\n");
    return ExitUsage;
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    const std::string usageError = ParseArguments(argc, argv, options);
    if (!usageError.empty()) return UsageError(usageError);
    if (options.help) {
        WriteDirect(STDOUT_FILENO, HelpText());
        return ExitOk;
    }
    if (options.version) {
        WriteDirect(STDOUT_FILENO, "mintor " MINTOR_VERSION "\n");
        return ExitOk;
    }

    InputFiles files;
    const std::string openError = files.Open(options.sources);
    if (!openError.empty()) {
        WriteDirect(STDERR_FILENO, "mintor: " + openError + "\n");
        return ExitUsage;
    }
    Calculator calculator(options.passBytes);
    if (options.sources.empty() && !options.json && IsTerminal(STDIN_FILENO)) {
        return RunInteractive(calculator, options);
    }
    return RunForScript(options, files, calculator);
}
