// Feeds one engine the lines of the fuzz input, in order, as a host would,
// so that what one line leaves on the stacks meets the next; a second
// engine gets the same lines through EvaluateNumber and must give the
// number the first one's text reads as, and the same outcome besides.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "evaluator.h"
#include "note_invariants.h"
#include "result_invariants.h"

namespace {
bool SameBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

void ExpectSameNumber(const Evaluator& engine, Evaluator& numbered, std::string_view line, std::string_view result) {
    double number = 0;
    std::string_view text;
    if (!numbered.EvaluateNumber(line, number, text)) {
        if (text != result) {
            std::fprintf(stderr, "EvaluateNumber's text differs on a line of %zu bytes\n", line.size());
            std::abort();
        }
        number = ReadDecimal(text);
    }
    if (!SameBits(number, ReadDecimal(result)) || numbered.LastLineFailed() != engine.LastLineFailed() ||
        numbered.Message() != engine.Message() || !SameBits(numbered.LastResult(), engine.LastResult()) ||
        numbered.Notes().size() != engine.Notes().size() || numbered.NotesNotKept() != engine.NotesNotKept()) {
        std::fprintf(stderr, "EvaluateNumber parts from Evaluate on a line of %zu bytes\n", line.size());
        std::abort();
    }
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view input(reinterpret_cast<const char*>(data), size);
    Evaluator engine;
    Evaluator numbered;
    ResultInvariants invariants;
    NoteInvariants notes;
    while (!input.empty()) {
        std::size_t end = input.find('\n');
        std::string_view line = input.substr(0, end);
        input.remove_prefix(end == std::string_view::npos ? input.size() : end + 1);
        std::string_view result = engine.Evaluate(line);
        invariants.AfterLine(engine, line, result);
        notes.AfterLine(engine, line, result);
        ExpectSameNumber(engine, numbered, line, result);
    }
    ResultInvariants::AfterInput(engine);
    return 0;
}
