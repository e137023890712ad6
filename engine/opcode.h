// Operator codes on the operator stack.
//
// A one-character operator is its character code. A longer code is up to
// four ASCII characters, blank-filled to four bytes and read as one
// little-endian integer, so "sin " is 0x206E6973. A code byte above 0x7F is
// sign-extended (the degree sign 0xB0 gives -80).
#pragma once

#include <cstdint>

using OpCode = std::int32_t;

constexpr OpCode MakeOpCode(const char (&text)[5]) {
    return static_cast<OpCode>(static_cast<std::uint32_t>(static_cast<unsigned char>(text[0])) |
                               static_cast<std::uint32_t>(static_cast<unsigned char>(text[1])) << 8 |
                               static_cast<std::uint32_t>(static_cast<unsigned char>(text[2])) << 16 |
                               static_cast<std::uint32_t>(static_cast<unsigned char>(text[3])) << 24);
}

// A single byte read as a signed char, widened.
constexpr OpCode ByteCode(unsigned char code) { return static_cast<OpCode>(static_cast<signed char>(code)); }

namespace op {
// Group and call markers.
inline constexpr OpCode Stop = MakeOpCode("Stop");
inline constexpr OpCode Err = MakeOpCode("Err ");
inline constexpr OpCode Call = MakeOpCode("()  ");
inline constexpr OpCode Negate = MakeOpCode("--  ");

// Two-character operators made by a following "=", named for the operator
// table's rows and the switches that apply them (ORDER OP).
inline constexpr OpCode LessEqual = MakeOpCode("<=  ");
inline constexpr OpCode GreaterEqual = MakeOpCode(">=  ");
inline constexpr OpCode Equal = MakeOpCode("==  ");
inline constexpr OpCode NotEqual = MakeOpCode("!=  ");
inline constexpr OpCode AddAssign = MakeOpCode("+=  ");
inline constexpr OpCode SubAssign = MakeOpCode("-=  ");
inline constexpr OpCode MulAssign = MakeOpCode("*=  ");
inline constexpr OpCode DivAssign = MakeOpCode("/=  ");
// ":=" begins a definition; it never goes on the stack.
inline constexpr OpCode Define = MakeOpCode(":=  ");

// Built-in functions.
inline constexpr OpCode Sin = MakeOpCode("sin ");
inline constexpr OpCode Cos = MakeOpCode("cos ");
inline constexpr OpCode Tan = MakeOpCode("tan ");
inline constexpr OpCode Acos = MakeOpCode("acos");
inline constexpr OpCode Asin = MakeOpCode("asin");
inline constexpr OpCode Atan = MakeOpCode("atan");
inline constexpr OpCode Pow = MakeOpCode("pow ");
inline constexpr OpCode Sqrt = MakeOpCode("sqrt");
inline constexpr OpCode Log = MakeOpCode("log ");
inline constexpr OpCode Log10 = MakeOpCode("10  ");
inline constexpr OpCode Abs = MakeOpCode("abs ");
inline constexpr OpCode Int = MakeOpCode("int ");
inline constexpr OpCode Fract = MakeOpCode("frac");
inline constexpr OpCode Fak = MakeOpCode("fak ");
inline constexpr OpCode Sqr = ByteCode(0xB2);
inline constexpr OpCode Cube = ByteCode(0xB3);
inline constexpr OpCode Exp = 'e';
inline constexpr OpCode Fix = 'f';

// Mode words; each mode value is the code of the word that selects it.
inline constexpr OpCode Dec = 'd';
inline constexpr OpCode Hex = 'h';
inline constexpr OpCode Bin = 'b';
inline constexpr OpCode Chr = 'c';
inline constexpr OpCode Rad = 'r';
inline constexpr OpCode Deg = ByteCode(0xB0);
inline constexpr OpCode Gon = 'g';
}  // namespace op
