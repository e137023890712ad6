#include "help_text.h"

#include <string>

namespace {

constexpr std::string_view Usage = R"TEXT(Usage: mintor [OPTION]... [--] [FORMULA]...
A formula calculator. All lines of one call share one calculator, so
variables, functions and modes carry over from line to line.

Each FORMULA is a line and each -f FILE stands for the lines of FILE; they
are evaluated in the order given, each result on a line of its own, and
standard input is not read. Without them, each line of standard input is
one evaluation; when standard input is a terminal, an interactive
calculator starts instead: line editing, Tab completion, history kept in
$XDG_STATE_HOME/mintor/history (~/.local/state/mintor/history), Ctrl-C
clears the line, Ctrl-D or "quit" or "exit" ends it, "help" shows the
language in brief (below).

Options:
  -f, --file FILE  evaluate the lines of FILE ("-" is standard input); may
                   be repeated. All files are opened before any line is
                   evaluated: if one cannot be, nothing is evaluated.
  --json      print one JSON object per line instead of the result text:
                {"text":"...","value":...,"error":...,"message":"..."}
              text: the result text. value: the number the text begins
              with, otherwise 0 (so "inf", hexadecimal results and messages
              give 0; a number beyond the double range, as in the text
              "1.797693134862316e+308", is written 1e999 or -1e999).
              error: true when the line's last statement ended in an error.
              message: the calculator's latest error message, which a
              successful line leaves as it was ("" before the first error).
              A line with notes (below) also has, after the message,
                "notes":[{"kind":"...","at":N,"text":"..."},...]
              kind: a name such as "missing-operand"; at: the index of the
              character in the line, from 0, counted in characters with
              blanks included; text: the note in English;
              "notes_not_kept":N follows when there were more than shown.
              A line without notes has no "notes" field.
              With --json the calculator is never interactive.
  -q, --quiet  no notes on standard error (--json output keeps them)
  --strict    stop after the first line that ends in an error or has a
              note, with exit status 1 (not at the prompt)
  --latin1    pass bytes through unchanged: input and output are Latin-1
              instead of UTF-8 (--json output is UTF-8 all the same)
  -h, --help  show this help and exit
  --version   show the version and exit
  --          end of options: later arguments are formulas even if they
              begin with "-". Without it, an argument that begins with "-"
              and then a digit, ".", "(" or "@" is a formula: mintor -3+5

Text: the calculator works in Latin-1. Input is read as UTF-8 and converted,
so "§" reaches it as the status command; a character outside Latin-1 (such
as "€") and every byte of malformed UTF-8 become the control character SUB
(0x1A), which the calculator rejects as an unknown name, and standard error
names what was rejected. Results are written as UTF-8. A line ends at a NUL
byte; a carriage return at the end of an input line is dropped, and so is
a UTF-8 byte-order mark at the start of a file or of standard input.

Errors and notes: where a line ends in an error, the result text is
printed as it is and the message goes to standard error. A note says what
a line did that its result does not show, though the language allows it:
an operand was missing, values were left over or taken from an earlier
line, a ")" closed nothing, an argument or operand was dropped, a statement
before ";" or inside a function failed, a value was wrapped to 32 bits.
Both begin with where the line came from:
  mintor: Syntax Error: var y          (a FORMULA argument)
  mintor: note: TEXT
  rates.txt:12: Syntax Error: var y    (line 12 of -f rates.txt;
  rates.txt:12:5: note: TEXT            <stdin> for standard input)
In the interactive calculator the message stands beside the result, and a
caret under the line marks each note's place.

Exit status:
  0  the last line evaluated succeeded, or there was none; the interactive
     calculator always ends with 0
  1  the last line evaluated (of the formulas and files in their order, or
     of standard input) ended in an error, or --strict stopped, or input or
     output failed
  2  a usage error, or a file that cannot be opened or read

)TEXT";

constexpr std::string_view Summary = R"TEXT(The language in brief (man mintor has it all; ? prints the calculator's own
help text, in German):
  numbers     42  1.5e3  0x41 (hexadecimal)  1000001b (binary)  'A (the
              character's code). A number begins with a digit: 0.5, not .5
  operators   + - * /  % (remainder)  & | ^ ~ (bitwise, on 32-bit integers;
              ^ is exclusive or, not a power)  ! (not: !0 is 1, !5 is 0)
              < > <= >= == != (1 or 0)  = += -= *= /= (assignment)
  order       unusual: operators are applied right to left, corrected so
              that chains of + and - and of * and / go left to right, and
              only * and / bind tighter than the rest: 2+3*4 is 14 and
              10-4-3 is 3, but 3>2>1 is 3>(2>1), 1. A parenthesis right
              after an operator joins that operator's group: 2*(3+4) is 10
              (2*3+4) and pow(1+2,4) is 1; write (3+4)*2 and pow((1+2),4)
  functions   sin cos tan asin acos atan (in the angle unit)  pow(x,y)
              sqr sqrt cube exp log log10 abs  fak (factorial: fak(5) is
              120)  int (truncated toward zero, then only its low 32 bits
              kept as a signed integer: int(3e9) is -1294967296)  fract
              (the value minus its int)  fix(n) or fix=n (n decimals;
              negative: as many as needed). Words in any letter case
  modes       dec hex bin chr (output: hex;255 shows 0xff), rad deg gon
              (angles); they stay until changed
  names       pi and e are variables; a=2 sets one; f:=x*x+1 defines a
              function of x, called as f(3); ";" separates statements
  commands    ? help (German)  $ lists variables and functions  # resets
              them  § the status line  @ the last result (2+3 then @*2 is 10)
  prompt      help (this text), quit or exit, Ctrl-D; Tab completes names
)TEXT";

}  // namespace

std::string_view HelpText() {
    static const std::string text = std::string(Usage) + std::string(Summary);
    return text;
}

std::string_view LanguageSummary() { return Summary; }
