// The start of a name, read eight bytes at a time: how many of them are
// letters and digits, and those bytes lowered as one integer, the key the
// keywords are looked up by. One pass over the word instead of a loop over
// its bytes and a second one to pack them.
#pragma once

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>

namespace name_scan {

inline constexpr std::uint64_t OneBits = 0x0101010101010101;
inline constexpr std::uint64_t HighBits = OneBits * 0x80;

// The bytes of a name, first byte in the low byte, each with the bit 0x20
// set: for a letter that makes it lower case, for a digit it is set already.
// The bytes past the name are zero; of a name of seven bytes or more the
// first seven are kept. So a name of up to six bytes has one key in any
// letter case, which no other name has, and no key has a byte of 0x80 or
// more.
struct Head {
    std::uint64_t key;
    // 0x80 in the first byte that is no letter or digit, maybe in later
    // ones, and always in the eighth: a name of seven bytes or more is
    // taken as one that stops there.
    std::uint64_t stops;

    // 0 to 6, or 7: seven or more.
    unsigned Length() const { return static_cast<unsigned>(std::countr_zero(stops)) / 8; }
};

inline constexpr std::uint64_t EighthStop = std::uint64_t{0x80} << 56;

// 0x80 in each byte of bytes that lies in [low, high], for each byte below
// 0x80 that no byte before it carries into: adding 0x80 - low sets a
// byte's top bit exactly when it is at least low, and such a byte carries
// out of itself in neither sum.
constexpr std::uint64_t InRange(std::uint64_t bytes, unsigned low, unsigned high) {
    const std::uint64_t atLeastLow = bytes + OneBits * (0x80 - low);
    const std::uint64_t aboveHigh = bytes + OneBits * (0x80 - high - 1);
    return atLeastLow & ~aboveHigh & HighBits;
}

// word holds eight bytes of text as they lie in memory, the first in the
// low byte. The bytes up to the first that is no letter or digit are
// classified exactly: those before it are below 0x80 and carry nowhere,
// and one of 0x80 or more is a stop whatever the sums make of it. What
// comes after the first stop, carried into or not, is never looked at.
constexpr Head ReadHead(std::uint64_t word) {
    const std::uint64_t lowered = word | OneBits * 0x20;
    const std::uint64_t nameBytes = InRange(word, '0', '9') | InRange(lowered, 'a', 'z');
    const std::uint64_t stops = ((word | ~nameBytes) & HighBits) | EighthStop;
    // The bits below the first stop's top bit, less its own byte: the
    // name's bytes, seven at most.
    const std::uint64_t nameMask = (stops ^ (stops - 1)) >> 8;
    return {lowered & nameMask, stops};
}

// The eight bytes at text, which must all be readable.
inline Head ReadHead(const char* text) {
    std::uint64_t word;
    std::memcpy(&word, text, sizeof word);
    if constexpr (std::endian::native == std::endian::big) word = __builtin_bswap64(word);
    return ReadHead(word);
}

inline constexpr auto NameBytes = [] {
    std::array<bool, 256> table{};
    for (int c = 0; c < 256; ++c) {
        table[static_cast<std::size_t>(c)] = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    }
    return table;
}();

// A letter or digit: a byte a name is made of.
inline bool IsNameByte(char c) { return NameBytes[static_cast<unsigned char>(c)]; }

// The same, byte by byte, for a name that a byte other than a letter or
// digit ends within seven bytes, such as the terminator of a text: only
// the name's bytes and the one after it are read (or seven of a longer
// name's). For the few bytes of a
// name near the end of a text, a loop over them costs less than putting
// them together into a word.
inline Head ReadShortHead(const char* text) {
    std::uint64_t key = 0;
    unsigned length = 0;
    for (; length < 7; ++length) {
        if (!IsNameByte(text[length])) break;
        key |= std::uint64_t{static_cast<unsigned char>(text[length]) | 0x20u} << (8 * length);
    }
    return {key, (std::uint64_t{0x80} << (8 * length)) | EighthStop};
}

}  // namespace name_scan
