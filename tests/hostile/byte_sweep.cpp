#include "byte_sweep.h"

#include <map>

#include "operator_table.h"

namespace {

bool IsAsciiAlphanumeric(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'); }

TableLine UnknownName(char byte) {
    std::string name = IsAsciiAlphanumeric(byte) ? std::string(1, byte) : std::string();
    return {0, std::string(1, byte), "0", true, true, "Syntax Error: var " + name};
}

TableLine Line(std::string input, std::string result) {
    return {0, std::move(input), std::move(result), false, true, {}};
}

// Any outcome will do, as long as the line ends and the engine stays sound.
TableLine AnyOutcome(std::string input) { return {0, std::move(input), std::nullopt, false, false, {}}; }
}  // namespace

TableGroup EveryByteAlone(const TableGroup& special) {
    std::map<char, TableLine> meanings;
    for (const TableLine& line : special.lines) meanings[line.input.at(0)] = line;
    TableGroup group{"bytes.lines", "every byte alone", {}};
    for (int code = 0; code < 256; ++code) {
        char byte = static_cast<char>(code);
        group.lines.push_back(Line("#;0", "0"));  // also sets the last result "@" reads
        auto found = meanings.find(byte);
        group.lines.push_back(found != meanings.end() ? found->second : UnknownName(byte));
    }
    return group;
}

TableGroup EveryByteAfterEachOperator() {
    TableGroup group{"generated", "every byte after each operator", {}};
    operators::ForEachSpelling([&](std::string_view op) {
        for (int code = 0; code < 256; ++code) {
            group.lines.push_back(AnyOutcome("2" + std::string(op) + static_cast<char>(code)));
        }
    });
    group.lines.push_back(Line("#", "Reset"));
    group.lines.push_back(Line("1+2*3", "7"));
    group.lines.push_back(Line("f:=x*2", "f := x*2"));
    group.lines.push_back(Line("f(21)", "42"));
    return group;
}
