#include "repl.h"

#include <editline/readline.h>
#include <langinfo.h>
#include <signal.h>
#include <unistd.h>

#include <clocale>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "completion.h"
#include "help_text.h"
#include "history.h"
#include "messages.h"
#include "output.h"

namespace {

constexpr std::string_view Prompt = "> ";
constexpr std::string_view Banner =
    "mintor " MINTOR_VERSION
    " - type help for a summary, ? for the calculator's help (in German); Ctrl-D or quit ends\n";
constexpr std::string_view InterruptHint = "^C (Ctrl-D or quit ends mintor)\n";

volatile std::sig_atomic_t g_interrupted = 0;

void NoteInterrupt(int) { g_interrupted = 1; }

// Ctrl-C interrupts the line editor's read instead of ending the process:
// without SA_RESTART the read fails and the editor gives up the line.
void CatchInterrupts() {
    struct sigaction action {};
    action.sa_handler = NoteInterrupt;
    sigemptyset(&action.sa_mask);
    action.sa_flags = 0;
    sigaction(SIGINT, &action, nullptr);
}

// The line editor reads and echoes characters by the locale's encoding.
// Terminals are taken to speak UTF-8, so without a UTF-8 locale in the
// environment the editor is given one; raw bytes keep the environment's.
void ChooseCharacterEncoding(bool passBytes) {
    std::setlocale(LC_CTYPE, "");
    if (passBytes || std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0) return;
    std::setlocale(LC_CTYPE, "C.UTF-8");
}

struct FreeLine {
    void operator()(char* line) const { std::free(line); }
};

constexpr std::string_view Blanks = " \t";

// The line without the blanks around it.
std::string_view Trimmed(std::string_view line) {
    const std::size_t first = line.find_first_not_of(Blanks);
    if (first == std::string_view::npos) return {};
    return line.substr(first, line.find_last_not_of(Blanks) - first + 1);
}

// What a line typed at the prompt asks for. Only here are "quit", "exit"
// and "help" words of their own, alone on a line but for blanks; and only
// here is an empty line nothing at all, where to the language it is a line
// whose result is 0, which would also overwrite "@".
enum class Typed { Nothing, Quit, Help, Formula };

Typed Classify(std::string_view line) {
    line = Trimmed(line);
    if (line.empty()) return Typed::Nothing;
    if (line == "quit" || line == "exit") return Typed::Quit;
    if (line == "help") return Typed::Help;
    return Typed::Formula;
}

// The message stands beside the result, so a "0" is never left unexplained;
// where the result text is the message itself it is not repeated. Notes
// come first, right under the line their carets point into.
void WriteResult(OutputSink& out, OutputSink& errors, const Calculator& calculator, const LineResult& result,
                 bool quiet) {
    AppendRejectionNote(errors.Buffer(), "mintor: ", result.rejected);
    if (!quiet) AppendCaretNotes(errors.Buffer(), Prompt.size(), calculator, result);
    errors.FlushIfDue();
    calculator.AppendText(out.Buffer(), result.text);
    if (result.failed && result.message != result.text) {
        out.Append("    (");
        calculator.AppendText(out.Buffer(), result.message);
        out.Append(")");
    }
    out.Buffer().push_back('\n');
    out.FlushIfDue();
}

void WriteWarning(OutputSink& errors, const std::string& warning) {
    if (warning.empty()) return;
    errors.Append("mintor: " + warning + "\n");
    errors.FlushIfDue();
}

}  // namespace

int RunInteractive(Calculator& calculator, const Options& options) {
    ChooseCharacterEncoding(options.passBytes);
    rl_readline_name = "mintor";
    using_history();
    History history(History::DefaultPath());
    history.Load();
    InstallCompletion(calculator);
    CatchInterrupts();

    OutputSink out(STDOUT_FILENO, true);
    OutputSink errors(STDERR_FILENO, true);
    out.Append(Banner);
    out.Flush();
    for (;;) {
        g_interrupted = 0;
        const std::unique_ptr<char, FreeLine> line(readline(Prompt.data()));
        if (g_interrupted) {
            out.Append(InterruptHint);
            out.Flush();
            continue;
        }
        if (!line) {
            out.Append("\n");  // Ctrl-D leaves the cursor after the prompt
            break;
        }
        const Typed typed = Classify(line.get());
        if (typed == Typed::Nothing) continue;
        if (typed == Typed::Quit) break;
        WriteWarning(errors, history.Record(line.get()));
        if (typed == Typed::Help) {
            out.Append(LanguageSummary());
            out.Flush();
            continue;
        }
        WriteResult(out, errors, calculator, calculator.Evaluate(line.get()), options.quiet);
    }
    out.Flush();
    WriteWarning(errors, history.Trim());
    return 0;
}
