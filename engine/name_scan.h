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

// The bytes of a name, first byte in the low byte, each with the bit 0x20
// set: for a letter that makes it lower case, for a digit it is set already.
// The bytes past the name are zero; of a name of eight bytes or more the
// first seven are kept. So a name of up to six bytes has one key in any
// letter case, which no other name has, and no key has a byte of 0x80 or
// more.
struct Head {
    std::uint64_t key;
    unsigned length;  // 0 to 7, or 8: eight or more
};

inline constexpr std::uint64_t OneBits = 0x0101010101010101;
inline constexpr std::uint64_t HighBits = OneBits * 0x80;

// 0x80 in each byte of seven-bit bytes that lies in [low, high]. Adding
// 0x80 - low sets a byte's top bit exactly when it is at least low, and
// carries out of no byte, since every byte is below 0x80.
constexpr std::uint64_t InRange(std::uint64_t bytes, unsigned low, unsigned high) {
    const std::uint64_t atLeastLow = bytes + OneBits * (0x80 - low);
    const std::uint64_t aboveHigh = bytes + OneBits * (0x80 - high - 1);
    return atLeastLow & ~aboveHigh & HighBits;
}

// word holds eight bytes of text as they lie in memory, the first in the
// low byte.
constexpr Head ReadHead(std::uint64_t word) {
    const std::uint64_t low = word & ~HighBits;
    const std::uint64_t lowered = low | OneBits * 0x20;
    const std::uint64_t nameBytes = InRange(low, '0', '9') | InRange(lowered, 'a', 'z');
    // A byte with its top bit set is no letter or digit, whatever its low bits.
    const std::uint64_t stops = (word | ~nameBytes) & HighBits;
    // The bits below the first stop's top bit, less its own byte: the
    // name's bytes (seven when there is no stop, which is enough to keep
    // an eight-byte name apart from the shorter ones).
    const std::uint64_t nameMask = (stops ^ (stops - 1)) >> 8;
    return {lowered & nameMask, static_cast<unsigned>(std::countr_zero(stops)) / 8};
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
// the name's bytes and the one after it are read. For the few bytes of a
// name near the end of a text, a loop over them costs less than putting
// them together into a word.
inline Head ReadShortHead(const char* text) {
    std::uint64_t key = 0;
    unsigned length = 0;
    for (; length < 7; ++length) {
        if (!IsNameByte(text[length])) break;
        key |= std::uint64_t{static_cast<unsigned char>(text[length]) | 0x20u} << (8 * length);
    }
    return {key, length};
}

}  // namespace name_scan
