// The WebAssembly module's exports: the engine behind a C interface over one
// reused buffer in the module's memory. The JavaScript side writes a line's
// Latin-1 bytes into the buffer, calls in, and reads the outcome record
// (Outcome) the call fills; steady use allocates nothing on either side.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "compiled.h"
#include "evaluator.h"
#include "help_text.h"

#define EXPORT extern "C" __attribute__((used, visibility("default")))

namespace {

// What the JavaScript side reads after a call, field by field at fixed
// offsets (web/src/record.js): pointers and lengths into the module's memory.
struct NoteRecord {
    std::uint32_t kind;
    std::uint32_t at;
    const char* text;
    std::uint32_t textLength;
};

struct Outcome {
    const char* text;                       // 0
    std::uint32_t textLength;               // 4
    const char* message;                    // 8
    std::uint32_t messageLength;            // 12
    std::uint32_t failed;                   // 16
    std::uint32_t textUnwritten;            // 20: the text is the value, for the caller to write
    std::uint32_t noteCount;                // 24
    std::uint32_t notesNotKept;             // 28
    double value;                           // 32: the number the text reads as
    double lastResult;                      // 40: the value "@" holds
    NoteRecord notes[Evaluator::MaxNotes];  // 48
};
static_assert(offsetof(Outcome, value) == 32 && offsetof(Outcome, notes) == 48 && sizeof(NoteRecord) == 16);

struct Calculator {
    Evaluator engine;
    EngineState saved;
    std::string peeked;
    std::string names;
    std::string noteTexts[Evaluator::MaxNotes];
};

std::size_t g_bufferSize = 1 << 16;
char* g_buffer = static_cast<char*>(std::malloc(g_bufferSize));
Outcome g_outcome;

void Fill(Calculator& calc, std::string_view text, bool textUnwritten, double value) {
    Outcome& out = g_outcome;
    out.text = text.data();
    out.textLength = static_cast<std::uint32_t>(text.size());
    out.textUnwritten = textUnwritten;
    out.value = value;
    out.failed = calc.engine.LastLineFailed();
    const std::string& message = calc.engine.Message();
    out.message = message.data();
    out.messageLength = static_cast<std::uint32_t>(message.size());
    out.lastResult = calc.engine.LastResult();
    std::span<const Note> notes = calc.engine.Notes();
    out.noteCount = static_cast<std::uint32_t>(notes.size());
    out.notesNotKept = static_cast<std::uint32_t>(calc.engine.NotesNotKept());
    for (std::size_t i = 0; i < notes.size(); ++i) {
        calc.noteTexts[i] = NoteText(notes[i]);
        out.notes[i] = NoteRecord{static_cast<std::uint32_t>(notes[i].kind), notes[i].at, calc.noteTexts[i].data(),
                                  static_cast<std::uint32_t>(calc.noteTexts[i].size())};
    }
}

std::string_view Input(std::size_t length) { return std::string_view(g_buffer, length); }

}  // namespace

// The buffer, at least size bytes long, with what it held; null when the
// memory cannot grow. It moves only when it grows.
EXPORT char* mintor_buffer(std::size_t size) {
    if (size <= g_bufferSize) return g_buffer;
    std::size_t larger = std::max(size, g_bufferSize * 2);
    char* grown = static_cast<char*>(std::malloc(larger));
    if (!grown) return nullptr;
    std::memcpy(grown, g_buffer, g_bufferSize);
    std::free(g_buffer);
    g_buffer = grown;
    g_bufferSize = larger;
    return g_buffer;
}
EXPORT const Outcome* mintor_outcome() { return &g_outcome; }

EXPORT Calculator* mintor_create() { return new (std::nothrow) Calculator(); }
EXPORT void mintor_destroy(Calculator* calc) { delete calc; }

// Evaluates the line in the buffer's first length bytes.
EXPORT void mintor_evaluate(Calculator* calc, std::size_t length) {
    double number = 0;
    std::string_view text;
    bool direct = calc->engine.EvaluateNumber(Input(length), number, text);
    Fill(*calc, direct ? std::string_view() : text, direct, direct ? number : ReadDecimal(text));
}

EXPORT void mintor_reset(Calculator* calc) {
    std::string_view text = calc->engine.Reset();
    Fill(*calc, text, false, ReadDecimal(text));
}

// The result text of the line in the buffer, the calculator left as it was.
EXPORT void mintor_peek(Calculator* calc, std::size_t length) {
    calc->engine.SaveState(calc->saved);
    calc->peeked.assign(calc->engine.Evaluate(Input(length)));
    calc->engine.RestoreState(calc->saved);
    g_outcome.text = calc->peeked.data();
    g_outcome.textLength = static_cast<std::uint32_t>(calc->peeked.size());
}

// The names for completion, each as its kind (0 keyword, 1 variable, 2
// function), its length and its bytes; the record's text.
EXPORT void mintor_names(Calculator* calc) {
    calc->names.clear();
    calc->engine.ForEachName([&](std::string_view name, Evaluator::NameKind kind) {
        calc->names.push_back(static_cast<char>(kind));
        std::uint32_t length = static_cast<std::uint32_t>(name.size());
        calc->names.append(reinterpret_cast<const char*>(&length), sizeof length);
        calc->names.append(name);
    });
    g_outcome.text = calc->names.data();
    g_outcome.textLength = static_cast<std::uint32_t>(calc->names.size());
}

// The language in brief, in UTF-8; the record's text.
EXPORT void mintor_summary() {
    std::string_view text = LanguageSummary();
    g_outcome.text = text.data();
    g_outcome.textLength = static_cast<std::uint32_t>(text.size());
}

// The name of a note's kind; the record's text.
EXPORT void mintor_note_kind_name(std::uint32_t kind) {
    std::string_view name = NoteKindName(static_cast<NoteKind>(kind));
    g_outcome.text = name.data();
    g_outcome.textLength = static_cast<std::uint32_t>(name.size());
}

// A formula over columns. The buffer holds the formula, then the column
// names, then the setup lines, back to back; lengths holds the length of
// each. columns holds columnCount pointers to rows doubles each; values
// and failed get rows entries. Returns the index (1-based) of the first
// failed setup line, 0 when none failed; its message is the record's.
EXPORT int mintor_columns(const std::uint32_t* lengths, std::size_t columnCount, std::size_t setupCount,
                          const double* const* columns, std::size_t rows, double* values, std::uint8_t* failed) {
    std::size_t at = 0;
    auto next = [&](std::size_t i) {
        std::string text(g_buffer + at, lengths[i]);
        at += lengths[i];
        return text;
    };
    std::string formula = next(0);
    std::vector<std::string> names, setup;
    for (std::size_t i = 0; i < columnCount; ++i) names.push_back(next(1 + i));
    for (std::size_t i = 0; i < setupCount; ++i) setup.push_back(next(1 + columnCount + i));
    CompiledFormula compiled(formula, names, setup);
    RunOptions options;
    options.threads = 1;  // the module has no threads
    compiled.Run(std::span<const double* const>(columns, columnCount), rows, RowOutcomes{values, failed}, options);
    static std::string setupMessage;
    setupMessage.assign(compiled.FailedSetupMessage());
    g_outcome.message = setupMessage.data();
    g_outcome.messageLength = static_cast<std::uint32_t>(setupMessage.size());
    return static_cast<int>(compiled.FailedSetupLine());
}

EXPORT void* mintor_alloc(std::size_t size) { return std::malloc(size); }
EXPORT void mintor_free(void* block) { std::free(block); }
