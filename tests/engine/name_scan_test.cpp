#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "name_scan.h"

namespace {
bool IsNameByteByHand(unsigned char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

struct Scanned {
    std::uint64_t key;
    unsigned length;
};

// The head as the definition says, byte by byte.
Scanned HeadByHand(const std::string& text) {
    Scanned head{0, 0};
    while (head.length < 7 && IsNameByteByHand(static_cast<unsigned char>(text[head.length]))) ++head.length;
    for (unsigned i = 0; i < head.length; ++i) {
        head.key |= std::uint64_t{static_cast<unsigned char>(text[i]) | 0x20u} << (8 * i);
    }
    return head;
}

// Every byte value ends a name of every length from 0 to 7 (7: seven or
// more), mixed case and digits, followed by bytes that would carry into
// their neighbours (0xFF) or sit at the ranges' edges; the 64-bit word, the
// two 32-bit words and the byte loop agree with the definition.
TEST(NameScan, EveryByteEndsANameOfEveryLengthExactly) {
    const std::string letters = "aZ9q0Mz";
    for (unsigned length = 0; length < 8; ++length) {
        for (int stop = 0; stop < 256; ++stop) {
            for (char after : {'\xFF', '\x7F', '`', '{', '@', '[', '/', ':', 'a', '\0'}) {
                std::string text = letters.substr(0, length) + static_cast<char>(stop);
                text.resize(16, after);
                const Scanned expected = HeadByHand(text);
                for (const name_scan::Head head :
                     {name_scan::ReadHeadWide(text.data()), name_scan::ReadHeadNarrow(text.data())}) {
                    EXPECT_EQ(head.length, expected.length) << length << ' ' << stop << ' ' << int(after);
                    EXPECT_EQ(head.key, expected.key) << length << ' ' << stop << ' ' << int(after);
                }
                if (length < 7) {
                    const name_scan::Head bytes = name_scan::ReadShortHead(text.data());
                    EXPECT_EQ(bytes.length, expected.length) << length << ' ' << stop;
                    EXPECT_EQ(bytes.key, expected.key) << length << ' ' << stop;
                }
            }
        }
    }
}

// Seven name bytes or more: the length says so and the key keeps seven,
// which sets it apart from every name of up to six bytes.
TEST(NameScan, LongNameKeepsSevenBytes) {
    for (const char* text : {"sinSINsiN", "sinSINs)", "sinSINsi"}) {
        for (const name_scan::Head head : {name_scan::ReadHeadWide(text), name_scan::ReadHeadNarrow(text)}) {
            EXPECT_EQ(head.length, 7u) << text;
            EXPECT_EQ(head.key, HeadByHand("sinsins(").key) << text;
            EXPECT_NE(head.key, HeadByHand("sinsin(").key) << text;
        }
    }
    EXPECT_EQ(name_scan::ReadShortHead("sinSINsiN").length, 7u);
}

// The keys the keyword table is built from are those the scan gives.
TEST(NameScan, KeywordKeysAreTheScansInAnyCase) {
    for (const char* line : {"log10(2)", "LOG10(2)", "sqrt(2))", "Abs(-2))", "fract(1)"}) {
        const std::string name(line, std::string(line).find('('));
        std::string lower;
        for (char c : name) lower.push_back(static_cast<char>(c | 0x20));
        EXPECT_EQ(name_scan::ReadHead(line).key, name_scan::KeyOf(lower.c_str())) << line;
        EXPECT_EQ(name_scan::ReadShortHead(line).key, name_scan::KeyOf(lower.c_str())) << line;
    }
}
}  // namespace
