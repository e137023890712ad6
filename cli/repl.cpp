#include "repl.h"

#include <editline/readline.h>
#include <langinfo.h>

#include <clocale>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "output.h"

namespace {

constexpr const char* Prompt = "> ";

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

// The message stands beside the result, so a "0" is never left unexplained;
// where the result text is the message itself it is not repeated.
void WriteResult(OutputSink& out, const Calculator& calculator, const LineResult& result) {
    calculator.AppendText(out.Buffer(), result.text);
    if (result.failed && result.message != result.text) {
        out.Append("    (");
        calculator.AppendText(out.Buffer(), result.message);
        out.Append(")");
    }
    out.Buffer().push_back('\n');
    out.EndLine();
}

}  // namespace

int RunInteractive(Calculator& calculator, bool passBytes) {
    ChooseCharacterEncoding(passBytes);
    rl_readline_name = "mintor";
    using_history();
    OutputSink out(1, true);
    for (;;) {
        const std::unique_ptr<char, FreeLine> line(readline(Prompt));
        if (!line) break;
        if (line.get()[0] != '\0') add_history(line.get());
        WriteResult(out, calculator, calculator.Evaluate(line.get()));
    }
    out.Append("\n");
    out.Flush();
    return 0;
}
