#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "blank_free_copy.h"

namespace {
struct Copied {
    std::string text;
    bool semicolons;
};

// The line copied into a buffer with guard bytes after it: the chunks must
// write nothing past the copy's end that the caller has not made room for
// (the line's own length), and read nothing outside the line.
Copied CopyOf(const std::string& line) {
    std::string heap(line);  // its own allocation, so a read past it is caught by the sanitizer
    std::string out(line.size() + 16, '#');
    bool semicolons = true;
    char* end = blank_free_copy::Copy(heap.data(), heap.size(), out.data(), semicolons);
    EXPECT_EQ(out.substr(line.size()), std::string(16, '#')) << '"' << line << '"';
    return {std::string(out.data(), end), semicolons};
}

std::string WithoutBlanks(const std::string& line) {
    std::string kept;
    for (char c : line) {
        if (c != ' ') kept.push_back(c);
    }
    return kept;
}

// Every length across the four-byte, word and sixteen-byte chunks and their
// overlapping last chunk, with a blank, two blanks or a ";" at each place.
TEST(BlankFreeCopy, DropsEveryBlankAndSeesEverySemicolonAtEachPlaceAndLength) {
    for (std::size_t length = 0; length <= 40; ++length) {
        std::string plain;
        for (std::size_t i = 0; i < length; ++i) plain.push_back(static_cast<char>('a' + i % 26));
        Copied none = CopyOf(plain);
        EXPECT_EQ(none.text, plain);
        EXPECT_FALSE(none.semicolons) << length;
        for (std::size_t at = 0; at < length; ++at) {
            for (std::string mark : {" ", "  ", ";", " ;"}) {
                std::string line = plain;
                line.replace(at, std::min(mark.size(), length - at), mark.substr(0, length - at));
                Copied copied = CopyOf(line);
                EXPECT_EQ(copied.text, WithoutBlanks(line)) << '"' << line << '"';
                EXPECT_EQ(copied.semicolons, line.find(';') != std::string::npos) << '"' << line << '"';
            }
        }
    }
}

TEST(BlankFreeCopy, LineOfBlanksOnlyLeavesNothing) { EXPECT_EQ(CopyOf(std::string(37, ' ')).text, ""); }

}  // namespace
