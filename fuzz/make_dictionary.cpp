// Writes the fuzzer's dictionary: the keywords and variables a new engine
// knows, the operator table's spellings, the commands, and the fragments
// below, one quoted token a line. Built and run with the fuzzer, so a new
// keyword, operator or command reaches the mutations without an edit here.
// Usage: mintor_fuzz_dictionary OUT_FILE
#include <cstdio>
#include <string_view>

#include "evaluator.h"
#include "operator_table.h"

namespace {
// What the tables do not hold: the parameter, the bytes the engine has
// codes for, the number notations' parts, the boundaries of the double and
// 32-bit ranges, and a recursive definition.
// clang-format off
constexpr std::string_view Fragments[] = {
    "x", "\xB2", "\xB3", "\xB0", "'", "\"", "0x", "b", "e+308", "e-324",
    "1.7976931348623157e308", "2147483647", "-2147483648", "f:=f(x)+f(x)", "f(1)",
};
// clang-format on

void WriteToken(std::FILE* out, std::string_view token) {
    std::fputc('"', out);
    for (char c : token) {
        auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte > 0x7E || c == '"' || c == '\\') std::fprintf(out, "\\x%02X", byte);
        else std::fputc(c, out);
    }
    std::fputs("\"\n", out);
}
}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fputs("usage: mintor_fuzz_dictionary OUT_FILE\n", stderr);
        return 2;
    }
    std::FILE* out = std::fopen(argv[1], "w");
    if (!out) {
        std::perror(argv[1]);
        return 1;
    }
    std::fputs("# The language's tokens, for the fuzzer's mutations (made by make_dictionary.cpp).\n", out);
    Evaluator engine;
    engine.ForEachName([&](std::string_view name, Evaluator::NameKind) { WriteToken(out, name); });
    operators::ForEachSpelling([&](std::string_view spelling) { WriteToken(out, spelling); });
    for (const char c : Evaluator::CommandCharacters()) WriteToken(out, std::string_view(&c, 1));
    for (std::string_view fragment : Fragments) WriteToken(out, fragment);
    return std::fclose(out) == 0 ? 0 : 1;
}
