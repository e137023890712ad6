// Texts for testing the engine's decimal reader against a reference: every
// kind of text a line's result can be, texts around the reader's exact path
// (2^53, ten to the 22nd either way, 19 significant digits), and numbers in
// the formats the engine writes. Built for Linux and for Windows alike.
#pragma once

#include <string>
#include <vector>

namespace decimal_texts {

// Result texts of every kind, and texts at the limits of the exact path.
std::vector<std::string> HardTexts();

// Random and limit values written as the engine writes results (free format
// with 16 digits, fixed with 0 to 25 decimals) and with 17 digits; rounds
// sets how many random values of each kind.
std::vector<std::string> WrittenNumbers(int rounds);

// The reading rule written as a regular expression, and the C library's
// strtod reading what it matched: the reader's reference. 0 where nothing
// matches.
double ReferenceReading(const std::string& text);

// The first text whose ReadDecimal differs in any bit from its reference;
// empty when there is none. (A text that differs is never empty: the empty
// text reads as 0 both ways.)
std::string FirstDifference(const std::vector<std::string>& texts);

}  // namespace decimal_texts
