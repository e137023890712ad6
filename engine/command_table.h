// The one-character commands, each defined once: the character typed, what
// it does, and where the help lists it. "@" is listed with them though it
// ends no statement: it is an operand, the last result. The loop's byte
// actions, RunCommand's switch (commands.cpp), the help's list, the command
// line's word breaks (Evaluator::CommandCharacters) and the fuzzer's
// dictionary all read this table, so a command is added here and given its
// behaviour in RunCommand.
#pragma once

#include <array>
#include <cstdint>

namespace commands {

// How the loop takes the character.
enum class Kind : std::uint8_t {
    EndsStatement,  // the statement ends with the command's own text
    Operand,        // a value is pushed, as a number's would be
};

// What the command does.
enum class Action : std::uint8_t { Help, Listing, Reset, StatusLine, LastResult };

struct Row {
    char character;  // as typed (a Latin-1 byte)
    Kind kind;
    Action action;
    // Place in the help's list, after the operators, from 1.
    std::uint8_t helpPlace;
};

using enum Kind;
using enum Action;
// clang-format off
inline constexpr Row Table[] = {
    // char   kind           action      help
    {'?',    EndsStatement, Help,       5},
    {'$',    EndsStatement, Listing,    1},
    {'#',    EndsStatement, Reset,      2},
    {'\xA7', EndsStatement, StatusLine, 4},  // the section sign
    {'@',    Operand,       LastResult, 3},
};
// clang-format on

// Per byte of text: the action of the command it is (only meaningful for a
// command's byte).
inline constexpr auto ActionOfByte = [] {
    std::array<Action, 256> actions{};
    for (const Row& row : Table) actions[static_cast<unsigned char>(row.character)] = row.action;
    return actions;
}();
constexpr Action ActionOf(unsigned char c) { return ActionOfByte[c]; }

// Each command's character is its own: no other command has it, and no
// name or number can begin with it (the loop checks that no other byte
// action has it either).
static_assert(
    [] {
        std::array<bool, 256> taken{};
        for (const Row& row : Table) {
            const auto c = static_cast<unsigned char>(row.character);
            const bool letterOrDigit = (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
            if (taken[c] || letterOrDigit) return false;
            taken[c] = true;
        }
        return true;
    }(),
    "a command's character must be no other command's, and no letter or digit");

// The help lists every command, at places 1, 2, 3, ... without a gap, and
// each action is one command's.
static_assert(
    [] {
        std::array<int, std::size(Table) + 1> places{};
        std::array<int, std::size(Table)> actions{};
        for (const Row& row : Table) {
            if (row.helpPlace == 0 || row.helpPlace > std::size(Table) || places[row.helpPlace]++) return false;
            if (static_cast<std::size_t>(row.action) >= actions.size() ||
                actions[static_cast<std::size_t>(row.action)]++) {
                return false;
            }
        }
        return true;
    }(),
    "help places must be 1 to the number of commands, and each action one command's");

// Only the last result is an operand.
static_assert(
    [] {
        for (const Row& row : Table) {
            if ((row.kind == Operand) != (row.action == LastResult)) return false;
        }
        return true;
    }(),
    "the kind must match the action");

}  // namespace commands
