// The formula engine's interface: a line of text in, its result text out.
//
// Strings are Latin-1 byte strings. Nothing here throws on any input: every
// outcome of a line, errors included, is its result text.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>

class Machine;
struct MachineState;
template <typename V>
class NameTable;

// Variables a caller lends the engine: read before the engine's own, never
// written by it.
class VariableTable {
public:
    VariableTable();
    ~VariableTable();
    VariableTable(const VariableTable&) = delete;
    VariableTable& operator=(const VariableTable&) = delete;

    // The variable's value; an absent name is entered first with 0. The
    // reference lasts until a name is next entered, which may move the
    // values: enter every name first, then keep their references.
    double& Set(std::string_view name);
    // Null when the name is absent.
    const double* Find(std::string_view name) const;

private:
    friend class Evaluator;
    std::unique_ptr<NameTable<double>> m_pNames;
};

// What a line did that its result text does not show: the language keeps
// its rules (a missing operand is the largest double, a failed statement
// before ";" is dropped, ...), and a note says that it happened and where.
// Notes never change a result, a message or the failed flag.
enum class NoteKind : std::uint8_t {
    MissingOperand,   // the marker an empty value stack yields was used as a number
    LeftOver,         // values, or an open group, were left when the line ended
    EarlierLeftOver,  // a value left by an earlier line was used by this one
    UnmatchedClose,   // a ")" closed no group
    ExtraArgument,    // a function was given more arguments than it takes
    DroppedOperand,   // an operand followed another with no operator between them
    HiddenError,      // a statement before ";" or a user function's body failed; the line did not
    IntegerWrapped,   // a value outside the 32-bit range was made an integer
    UnclosedGroup,    // a "(" was never closed, so the line's end closed it
};

struct Note {
    NoteKind kind;
    // Byte offset in the line as it was given, before blanks are removed.
    std::uint32_t at;
    // The name, function or message the note concerns, or empty; valid
    // until the next call into the engine.
    std::string_view subject;
    // The user function in whose body it arose (at is then the call in the
    // line), or empty; valid as long as subject.
    std::string_view function = {};
};

// The kind's name for machine-readable output ("missing-operand", ...).
std::string_view NoteKindName(NoteKind kind);
// The note as one short English sentence, without a prefix.
std::string NoteText(const Note& note);

// A copy of what an engine carries from one line to the next, taken by
// Evaluator::SaveState and put back by Evaluator::RestoreState.
class EngineState {
public:
    EngineState();
    ~EngineState();
    EngineState(const EngineState&) = delete;
    EngineState& operator=(const EngineState&) = delete;

private:
    friend class Evaluator;
    std::unique_ptr<MachineState> m_pSaved;
};

class Evaluator {
public:
    // Bounds on what one line may make the engine do.
    static constexpr int MaxActiveCalls = 64;      // user-function calls nested at once
    static constexpr int MaxCallsPerLine = 10000;  // user-function calls in one line, all statements
    static constexpr std::size_t MaxCallBytesPerLine = std::size_t{1} << 26;  // body bytes those calls scan
    static constexpr int MaxFix = 1074;  // fixed decimals; no double has more that are not zero
    static constexpr std::size_t MaxStackHeight = std::size_t{1} << 24;  // entries on any one stack
    static constexpr std::size_t MaxNameStackBytes = std::size_t{1} << 26;

    // Every error message begins with this.
    static constexpr std::string_view ErrorPrefix = "Syntax Error: ";
    // Room for the widest number the engine writes, in a result or a
    // listing: the fixed form of the largest double, 309 integer digits,
    // with its sign, the point and MaxFix decimals, and room to spare.
    static constexpr std::size_t MaxNumberText = std::size_t{16 + 309 + MaxFix};

    Evaluator();
    ~Evaluator();
    Evaluator(const Evaluator&) = delete;
    Evaluator& operator=(const Evaluator&) = delete;

    // Evaluates one line and returns its result text, valid until the next
    // call. A non-null outerVariables is kept for all later lines; the engine
    // only reads it, so it must outlive them.
    //
    // The engine reads every byte of expression, a NUL like any other. A
    // line that is to end at its first NUL is the caller's to cut: the
    // command line (cli/calculator.cpp) and the server (server/engine_entry.cpp)
    // pass only the text before the first NUL, and the Python package
    // (python/src/text.cpp) refuses a line that holds one.
    std::string_view Evaluate(std::string_view expression, const VariableTable* outerVariables = nullptr);

    // Evaluate for a caller that wants only the number the result text reads
    // as (ReadDecimal's reading): the engine ends in the same state, with the
    // same failed flag, message, last result and notes. Where that number is
    // the line's value itself, zero or a whole number the free decimal
    // format writes in full, the text is not written: number holds it and
    // the result is true. Otherwise the result is false and text holds the
    // result text, as Evaluate returns it.
    bool EvaluateNumber(std::string_view expression, double& number, std::string_view& text,
                        const VariableTable* outerVariables = nullptr);

    // Whether the last line's last statement ended in an error.
    bool LastLineFailed() const;
    // The message of the most recent error; a successful line leaves it alone.
    const std::string& Message() const;

    // The value of the last line that ended with one: the double "@" reads.
    double LastResult() const;

    // The notes of the last line, in the order they arose: the first
    // MaxNotes of them, and how many more there were. A line that ends in
    // an error shows that error and no hidden errors, which can leave fewer
    // than MaxNotes with some not kept.
    static constexpr std::size_t MaxNotes = 8;
    std::span<const Note> Notes() const;
    std::size_t NotesNotKept() const;

    // What the "#" command does, without a line: forgets the variables
    // (but "pi" and "e") and the user functions, empties the stacks and sets
    // dec and rad; the fixed decimals, the last result, the failed flag and
    // the message stay. Returns "Reset", the text "#" answers.
    std::string_view Reset();

    // What lines carry to the next one: variables, user functions, modes,
    // fixed decimals, the last result and failed flag, the message, what
    // the stacks hold and the lent table. Notes stay the last line's.
    // Restoring the state this engine last saved or restored costs a few
    // copies when the lines since defined and assigned nothing, and in
    // steady use allocates nothing.
    void SaveState(EngineState& state);
    void RestoreState(const EngineState& state);

    // The names a line can use, for completion: the keywords, then the
    // variables, then the user functions, each in listing order. Read-only.
    enum class NameKind { Keyword, Variable, Function };
    void ForEachName(const std::function<void(std::string_view name, NameKind kind)>& visit) const;
    // Every character an operator or the punctuation (",", "(", ")", ";")
    // is spelt with, each once: none of them can be part of a name.
    static std::string_view OperatorCharacters();
    // Every character that is a command ("?", "$", "#", the section sign)
    // or the last result ("@"), each once, as Latin-1 bytes.
    static std::string_view CommandCharacters();

private:
    friend Machine& MachineOf(Evaluator& engine);  // the compiled form's recorder records on it
    std::unique_ptr<Machine> m_pMachine;
};

// Reads the longest decimal number at the start of text, after white space:
// an optional sign, digits with at most one ".", an optional exponent. No
// hexadecimal, no infinity or NaN words, the same whatever the C locale; 0
// when there is none. Correctly rounded; beyond the double range an infinity
// or 0, as the standard library's reader gives.
double ReadDecimal(std::string_view text);
