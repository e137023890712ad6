// The operators, each defined once: the character typed, the codes it puts
// on the operator stack, how it binds, whether it assigns to the name
// before it, whether "=" after it makes a two-character operator, and where
// the help lists it. The loop's dispatch, the binary test, the precedence
// rule, the left-to-right correction, "="'s pairing, the assignment check
// (names.cpp), the help's operator lines (commands.cpp), the command line's
// word breaks (Evaluator::OperatorCharacters), the fuzzer's dictionary and
// the tests' operator sweeps all read this table, so an operator is added
// here and given its behaviour in the switch of operators.cpp (or, for an
// assigning pair, of CompoundAssign in names.cpp).
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "opcode.h"

namespace operators {

// How an operator takes part in the one precedence rule.
enum class Binding : std::uint8_t {
    Prefix,   // not binary: applies to the value that follows (also every non-operator code)
    Low,      // binary; a pending product or quotient is closed before it
    Product,  // binary and tighter than every other binary operator
};

// Operators wait on the stack and are applied right to left. In a chain of
// one class ("a-b+c", "a/b*c") the operator applied first therefore has its
// class's inverse operator below it, and must apply inverted for the chain
// to come out left to right.
enum class Chain : std::uint8_t { None, Sum, Product };

// Whether a form of an operator assigns to the name typed before it, which
// makes that name a target rather than a value to read.
enum class Assigns : std::uint8_t { No, Yes };

// One row of the operator table: an operator and everything the engine reads of it.
struct Row {
    char character;     // as typed
    OpCode code;        // pushed when an operand comes before it
    OpCode prefixCode;  // pushed when none does
    Binding binding;    // of code
    Chain chain;
    bool inverse;     // the inverse operator of its chain ("-", "/")
    Assigns assigns;  // the one-character form
    OpCode pairCode;  // the character followed by "=", 0 for none
    Binding pairBinding;
    Assigns pairAssigns;
    // Places in the help's list of operators, from 1; 0: not listed.
    std::uint8_t helpPlace;
    std::uint8_t pairHelpPlace;
};

using enum Binding;
using enum Assigns;
// clang-format off
inline constexpr Row Table[] = {
    // char code  prefix       binding  chain           inverse assigns pair              pair binding assigns help
    {'+', '+', '+',          Low,     Chain::Sum,     false,  No,     op::AddAssign,    Low,    Yes,    1,  18},
    {'-', '-', op::Negate,   Low,     Chain::Sum,     true,   No,     op::SubAssign,    Low,    Yes,    2,  19},
    {'*', '*', '*',          Product, Chain::Product, false,  No,     op::MulAssign,    Low,    Yes,    3,  20},
    {'/', '/', '/',          Product, Chain::Product, true,   No,     op::DivAssign,    Low,    Yes,    4,  21},
    {'%', '%', '%',          Low,     Chain::None,    false,  No,     0,                Prefix, No,     5,  0},
    {'&', '&', '&',          Low,     Chain::None,    false,  No,     0,                Prefix, No,     8,  0},
    {'|', '|', '|',          Low,     Chain::None,    false,  No,     0,                Prefix, No,     9,  0},
    {'^', '^', '^',          Low,     Chain::None,    false,  No,     0,                Prefix, No,     10, 0},
    {'<', '<', '<',          Low,     Chain::None,    false,  No,     op::LessEqual,    Low,    No,     14, 16},
    {'>', '>', '>',          Low,     Chain::None,    false,  No,     op::GreaterEqual, Low,    No,     13, 15},
    {'!', '!', '!',          Prefix,  Chain::None,    false,  No,     op::NotEqual,     Low,    No,     7,  12},
    {'~', '~', '~',          Prefix,  Chain::None,    false,  No,     0,                Prefix, No,     6,  0},
    {'=', '=', '=',          Low,     Chain::None,    false,  Yes,    op::Equal,        Low,    No,     17, 11},
    // ":=" defines the user function named before it; it never goes on the stack.
    {':', ':', ':',          Prefix,  Chain::None,    false,  No,     op::Define,       Prefix, Yes,    0,  0},
};
// clang-format on

// The characters besides the operators that a line's structure is made of:
// argument separator, groups, statement separator.
inline constexpr std::string_view Punctuation = ",();";

// Which switch applies a code: an operator's (operators.cpp), or, for the
// other codes (markers and functions), their own.
enum class Role : std::uint8_t {
    Other,
    Operator,
    Assignment,  // an operator form that assigns
};
constexpr Role RoleOf(Assigns assigns) { return assigns == Yes ? Role::Assignment : Role::Operator; }

// What the precedence rule, the correction and the operators' dispatch need
// of a code on the stack. Four bytes, so that a table lookup is one load.
struct alignas(4) Traits {
    Binding binding = Prefix;
    Chain chain = Chain::None;
    bool inverse = false;
    Role role = Role::Other;
};

// Two-character codes are "X=  ": the first character in the low byte.
inline constexpr OpCode PairSuffix = MakeOpCode("\0=  ");
inline constexpr std::size_t AsciiCount = 128;  // operator characters are ASCII

inline constexpr auto SingleTraits = [] {
    std::array<Traits, AsciiCount> traits{};
    for (const Row& row : Table) {
        traits[static_cast<std::size_t>(row.code)] = {row.binding, row.chain, row.inverse, RoleOf(row.assigns)};
    }
    return traits;
}();

inline constexpr auto PairTraits = [] {
    std::array<Traits, AsciiCount> traits{};
    for (const Row& row : Table) {
        if (!row.pairCode) continue;
        traits[static_cast<std::size_t>(row.pairCode & 0xFF)] = {row.pairBinding, Chain::None, false,
                                                                 RoleOf(row.pairAssigns)};
    }
    return traits;
}();

// Any code at all: operators, markers, functions. Above the ASCII low
// byte only the pair suffix may be set.
constexpr Traits TraitsOf(OpCode code) {
    OpCode high = code & ~static_cast<OpCode>(AsciiCount - 1);
    if (high == 0) return SingleTraits[static_cast<std::size_t>(code)];
    if (high == PairSuffix) return PairTraits[static_cast<std::size_t>(code & 0x7F)];
    return {};
}
constexpr bool IsBinary(OpCode code) { return TraitsOf(code).binding != Prefix; }

// Chains and the Product binding belong to one-character operators only,
// so where only they matter a cheaper lookup does.
constexpr Traits OneCharacterTraits(OpCode code) {
    return static_cast<std::uint32_t>(code) < AsciiCount ? SingleTraits[static_cast<std::size_t>(code)] : Traits{};
}
static_assert(
    [] {
        for (const Row& row : Table) {
            if (row.pairBinding == Product) return false;
        }
        return true;
    }(),
    "a two-character operator needs TraitsOf where OneCharacterTraits is used");

// The help lists every form with a place, at places 1, 2, 3, ... without a gap.
static_assert(
    [] {
        std::array<int, 2 * std::size(Table) + 1> taken{};
        std::size_t listed = 0;
        for (const Row& row : Table) {
            for (std::uint8_t place : {row.helpPlace, row.pairHelpPlace}) {
                if (place == 0) continue;
                if (place >= taken.size() || taken[place]++) return false;
                ++listed;
            }
            if (!row.pairCode && (row.pairHelpPlace || row.pairAssigns == Yes)) return false;
        }
        for (std::size_t place = 1; place <= listed; ++place) {
            if (!taken[place]) return false;
        }
        return true;
    }(),
    "help places must be distinct and without gaps, and only for forms that exist");

// Per byte of text: the codes of the operator it spells (0: no operator),
// pushed after no operand ([0], the prefix code) or after one ([1], the
// code), and whether each binds Low, so that an operator's step knows what
// the precedence rule needs of the code it is about to push, indexed by
// whether an operand came before it, without looking it up again. Sixteen
// bytes, so an entry is found with a shift.
struct alignas(16) ByteCodes {
    OpCode afterOperand[2] = {};
    OpCode pairCode = 0;
    bool lowAfterOperand[2] = {};
};
inline constexpr auto CodesOfByte = [] {
    std::array<ByteCodes, 256> codes{};
    for (const Row& row : Table) {
        codes[static_cast<unsigned char>(row.character)] = {{row.prefixCode, row.code},
                                                            row.pairCode,
                                                            {TraitsOf(row.prefixCode).binding == Low,
                                                             TraitsOf(row.code).binding == Low}};
    }
    return codes;
}();
constexpr const ByteCodes& CodesOf(char c) { return CodesOfByte[static_cast<unsigned char>(c)]; }

// Per byte of text: whether what it begins assigns to the name before it,
// bit 0 when no "=" follows, bit 1 when one does (the two-character form,
// or the character alone when it has none).
inline constexpr auto AssigningOfByte = [] {
    std::array<std::uint8_t, 256> forms{};
    for (const Row& row : Table) {
        const bool alone = row.assigns == Yes;
        const bool withEquals = row.pairCode ? row.pairAssigns == Yes : alone;
        forms[static_cast<unsigned char>(row.character)] = static_cast<std::uint8_t>(alone | withEquals << 1);
    }
    return forms;
}();

// Every spelling the operators and punctuation have: the one-character
// operators, the punctuation, then the two-character forms.
template <typename Visit>
void ForEachSpelling(Visit&& visit) {
    for (const Row& row : Table) visit(std::string_view(&row.character, 1));
    for (const char& c : Punctuation) visit(std::string_view(&c, 1));
    for (const Row& row : Table) {
        if (!row.pairCode) continue;
        const char pair[] = {row.character, '='};
        visit(std::string_view(pair, 2));
    }
}

}  // namespace operators
