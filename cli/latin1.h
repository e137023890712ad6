// The edge between the engine's Latin-1 bytes and the UTF-8 of terminals
// and files.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace latin1 {

// Stands in for every character Latin-1 cannot hold and for every byte of
// malformed UTF-8. The ASCII "substitute" control character begins no token
// of the formula language, so the engine rejects it as an unknown name; the
// usual "?" would be read as the help command.
inline constexpr char Substitute = '\x1A';

// The first input the conversion could not carry over: a character without
// a Latin-1 form, or a byte of malformed UTF-8.
struct Rejection {
    enum class Kind { None, NoLatin1Form, Malformed };
    Kind kind = Kind::None;
    std::string_view bytes;       // the character's UTF-8 bytes, or the one bad byte
    std::uint32_t codePoint = 0;  // for NoLatin1Form
};

// The Latin-1 form of a UTF-8 line. Pure ASCII comes back as the input view
// itself; anything else is converted into scratch, which is reused between
// calls so that steady-state conversion allocates nothing. rejected tells
// the first substitution made, if any.
std::string_view FromUtf8(std::string_view utf8, std::string& scratch, Rejection& rejected);

// Appends the UTF-8 form of Latin-1 bytes: 0x80..0xFF become two bytes each.
void AppendAsUtf8(std::string& out, std::string_view bytes);

}  // namespace latin1
