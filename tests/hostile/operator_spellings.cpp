// Lists every spelling of the engine's operators and punctuation, one a line;
// with --words, then also every keyword and command (Latin-1 bytes).
#include <cstdio>
#include <string_view>

#include "evaluator.h"
#include "operator_table.h"

namespace {
void Print(std::string_view text) { std::printf("%.*s\n", static_cast<int>(text.size()), text.data()); }
}  // namespace

int main(int argc, char** argv) {
    operators::ForEachSpelling(Print);
    if (argc > 1 && std::string_view(argv[1]) == "--words") {
        Evaluator().ForEachName([](std::string_view name, Evaluator::NameKind kind) {
            if (kind == Evaluator::NameKind::Keyword) Print(name);
        });
        for (const char c : Evaluator::CommandCharacters()) Print(std::string_view(&c, 1));
    }
    return 0;
}
