// Feeds one engine the lines of the fuzz input, in order, as a host would,
// so that what one line leaves on the stacks meets the next; a second
// engine, which records no notes, gets the same lines and must answer alike.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "evaluator.h"
#include "note_invariants.h"
#include "result_invariants.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view input(reinterpret_cast<const char*>(data), size);
    Evaluator engine;
    ResultInvariants invariants;
    NoteInvariants notes;
    while (!input.empty()) {
        std::size_t end = input.find('\n');
        std::string_view line = input.substr(0, end);
        input.remove_prefix(end == std::string_view::npos ? input.size() : end + 1);
        std::string_view result = engine.Evaluate(line);
        invariants.AfterLine(engine, line, result);
        notes.AfterLine(engine, line, result);
    }
    ResultInvariants::AfterInput(engine);
    return 0;
}
