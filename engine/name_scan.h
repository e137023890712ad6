// The start of a name, read a word at a time: how many of its bytes are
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
// The bytes past the name are zero; of a name of seven bytes or more the
// first seven are kept. So a name of up to six bytes has one key in any
// letter case, which no other name has, and no key has a byte of 0x80 or
// more.
struct Head {
    std::uint64_t key;
    unsigned length;  // 0 to 6, or 7: seven or more
};

template <typename Word>
inline constexpr Word OneBits = ~Word{0} / 0xFF;  // 0x01 in every byte
template <typename Word>
inline constexpr Word HighBits = OneBits<Word> * 0x80;
template <typename Word>
inline constexpr Word LastByteStop = Word{0x80} << (8 * (sizeof(Word) - 1));

// 0x80 in each byte of bytes that lies in [low, high], for each byte below
// 0x80 that no byte before it carries into: adding 0x80 - low sets a
// byte's top bit exactly when it is at least low, and such a byte carries
// out of itself in neither sum.
template <typename Word>
constexpr Word InRange(Word bytes, unsigned low, unsigned high) {
    const Word atLeastLow = bytes + OneBits<Word> * (0x80 - low);
    const Word aboveHigh = bytes + OneBits<Word> * (0x80 - high - 1);
    return atLeastLow & ~aboveHigh & HighBits<Word>;
}

template <typename Word>
constexpr Word Lowered(Word word) {
    return word | OneBits<Word> * 0x20;
}

// 0x80 in each byte of word, the first byte of text in the low one, that
// is no letter or digit; exact up to the first such byte: the bytes before
// it are below 0x80 and carry nowhere, and one of 0x80 or more is a stop
// whatever the sums make of it. What comes after the first stop, carried
// into or not, is never looked at.
template <typename Word>
constexpr Word StopsOf(Word word) {
    const Word nameBytes = InRange(word, '0', '9') | InRange(Lowered(word), 'a', 'z');
    return (word | ~nameBytes) & HighBits<Word>;
}

// The bits below the first stop's top bit, less its own byte: the bytes
// before it. stops is not 0.
template <typename Word>
constexpr Word BytesBefore(Word stops) {
    return (stops ^ (stops - 1)) >> 8;
}

template <typename Word>
constexpr unsigned BytesBeforeCount(Word stops) {
    return static_cast<unsigned>(std::countr_zero(stops)) / 8;
}

template <typename Word>
Word Load(const char* text) {
    Word word;
    std::memcpy(&word, text, sizeof word);
    if constexpr (std::endian::native == std::endian::big) {
        Word swapped = 0;
        for (std::size_t i = 0; i < sizeof word; ++i)
            swapped |= ((word >> (8 * i)) & 0xFF) << (8 * (sizeof word - 1 - i));
        word = swapped;
    }
    return word;
}

// The eight bytes at text, which must all be readable, as one 64-bit word.
inline Head ReadHeadWide(const char* text) {
    const auto word = Load<std::uint64_t>(text);
    const std::uint64_t stops = StopsOf(word) | LastByteStop<std::uint64_t>;
    return {Lowered(word) & BytesBefore(stops), BytesBeforeCount(stops)};
}

// The same as two 32-bit words, the second read only for a name of four
// bytes or more; where a register holds 32 bits, the 64-bit sums would
// each be two, and the counting of bits a call.
inline Head ReadHeadNarrow(const char* text) {
    const auto first = Load<std::uint32_t>(text);
    const std::uint32_t firstStops = StopsOf(first);
    if (firstStops) return {Lowered(first) & BytesBefore(firstStops), BytesBeforeCount(firstStops)};
    const auto second = Load<std::uint32_t>(text + 4);
    const std::uint32_t stops = StopsOf(second) | LastByteStop<std::uint32_t>;
    const std::uint64_t secondKey = Lowered(second) & BytesBefore(stops);
    return {Lowered(first) | secondKey << 32, 4 + BytesBeforeCount(stops)};
}

inline Head ReadHead(const char* text) {
    if constexpr (sizeof(void*) >= 8) return ReadHeadWide(text);
    else return ReadHeadNarrow(text);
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

// The same as ReadHead, byte by byte, for a name that a byte other than a
// letter or digit ends within seven bytes, such as the terminator of a
// text: only the name's bytes and the one after it are read (or seven of a
// longer name's). For the few bytes of a name near the end of a text, a
// loop over them costs less than putting them together into a word.
inline Head ReadShortHead(const char* text) {
    std::uint64_t key = 0;
    unsigned length = 0;
    for (; length < 7; ++length) {
        if (!IsNameByte(text[length])) break;
        key |= std::uint64_t{static_cast<unsigned char>(text[length]) | 0x20u} << (8 * length);
    }
    return {key, length};
}

// The key of a keyword as ReadHead gives it, for tables built at compile
// time.
constexpr std::uint64_t KeyOf(const char* name) {
    std::uint64_t key = 0;
    for (unsigned i = 0; name[i] != '\0'; ++i)
        key |= std::uint64_t{static_cast<unsigned char>(name[i]) | 0x20u} << (8 * i);
    return key;
}

}  // namespace name_scan
