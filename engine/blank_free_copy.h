// Copying a line without its blanks, many bytes at a time, and noting on
// the way whether it holds a ";".
//
// Most lines are short, and for them the C library's byte functions cost
// more in calls than in work; where the runtime's memchr is a plain byte
// loop (Wine's msvcrt), the two searches over a line cost several times the
// copy itself. One pass does all three: a chunk of the line without a
// blank is stored whole, and only a chunk with one is copied byte by byte.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "hot_path.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace blank_free_copy {

// As many bytes of the line as Word holds, tested in a general register.
template <typename Word>
struct WordChunk {
    static constexpr std::size_t Size = sizeof(Word);
    static constexpr Word OneBits = ~Word{0} / 0xFF;  // 0x01 in every byte
    static constexpr Word HighBits = OneBits * 0x80;

    Word bytes;

    static WordChunk Load(const char* at) {
        WordChunk chunk;
        std::memcpy(&chunk.bytes, at, Size);
        return chunk;
    }
    void Store(char* at) const { std::memcpy(at, &bytes, Size); }
    // The subtraction borrows out of a byte only where it is zero, or where
    // one below it was, so the test is exact for the chunk as a whole
    // (though not for which of its bytes).
    bool Has(unsigned char c) const {
        Word x = bytes ^ (OneBits * c);
        return ((x - OneBits) & ~x & HighBits) != 0;
    }
};

#if defined(__SSE2__)
// Sixteen bytes in a vector register.
struct VectorChunk {
    static constexpr std::size_t Size = 16;

    __m128i bytes;

    static VectorChunk Load(const char* at) { return {_mm_loadu_si128(reinterpret_cast<const __m128i*>(at))}; }
    void Store(char* at) const { _mm_storeu_si128(reinterpret_cast<__m128i*>(at), bytes); }
    bool Has(char c) const { return _mm_movemask_epi8(_mm_cmpeq_epi8(bytes, _mm_set1_epi8(c))) != 0; }
};
#else
using VectorChunk = WordChunk<std::size_t>;
#endif

// Copies the bytes from in to end without the blanks; returns the end of
// what it wrote, and sets seen when one of the bytes is ";". Out of line,
// like CopyChunks: inlined, either one competes with its caller for
// registers.
[[MINTOR_OUT_OF_LINE]] inline char* CopyBytes(const char* in, const char* end, char* out, bool& seen) {
    bool semicolon = false;
    for (; in != end; ++in) {
        *out = *in;
        out += *in != ' ';
        semicolon |= *in == ';';
    }
    seen |= semicolon;
    return out;
}

// Copy for a count of at least one chunk. From the first chunk with a
// blank on, the bytes are copied one by one (handed on as the last call,
// so this function keeps nothing across a call). The bytes after the last
// whole chunk are taken as the chunk that ends the line, which overlaps the
// one before it: that one was stored whole, so its overlapping bytes are
// already where the last chunk puts them again.
template <typename Chunk>
[[MINTOR_OUT_OF_LINE]] char* CopyChunks(const char* in, std::size_t count, char* out, bool& semicolons) {
    const char* const end = in + count;
    const std::size_t rest = count % Chunk::Size;
    bool semicolonChunk = false;
    for (std::size_t whole = count / Chunk::Size; whole != 0; --whole, in += Chunk::Size) {
        Chunk chunk = Chunk::Load(in);
        semicolonChunk |= chunk.Has(';');
        if (chunk.Has(' ')) {
            semicolons = semicolonChunk;
            return CopyBytes(in, end, out, semicolons);
        }
        chunk.Store(out);
        out += Chunk::Size;
    }
    semicolons = semicolonChunk;
    if (rest == 0) return out;
    const std::size_t overlap = Chunk::Size - rest;
    Chunk chunk = Chunk::Load(in - overlap);
    if (chunk.Has(' ')) return CopyBytes(in, end, out, semicolons);
    semicolons |= chunk.Has(';');
    chunk.Store(out - overlap);
    return out + rest;
}

// Copies the count bytes at in to out without the blanks and returns the
// end of what it wrote; semicolons is set when one of the bytes is ";".
inline char* Copy(const char* in, std::size_t count, char* out, bool& semicolons) {
    semicolons = false;
    if (count >= VectorChunk::Size) return CopyChunks<VectorChunk>(in, count, out, semicolons);
    // A register's width, then four bytes (the same on 32-bit machines).
    if (count >= sizeof(std::size_t)) return CopyChunks<WordChunk<std::size_t>>(in, count, out, semicolons);
    if (count >= sizeof(std::uint32_t)) return CopyChunks<WordChunk<std::uint32_t>>(in, count, out, semicolons);
    return CopyBytes(in, in + count, out, semicolons);
}

}  // namespace blank_free_copy
