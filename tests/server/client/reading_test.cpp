// The Windows build of the engine's decimal reader, which reads the result
// text back for Eval, against the reading rule with the C library's strtod,
// bit for bit: for the texts the engine writes for numbers in every format,
// around the reader's exact path's limits, and for every other kind of text.
#include <string>
#include <vector>

#include "decimal_texts.h"
#include "groups.h"
#include "test_log.h"

namespace {
void TestTexts() {
    const std::string differing = decimal_texts::FirstDifference(decimal_texts::HardTexts());
    Expect(differing.empty(), "reading: every kind of result text as the reference reads it", differing);
}

void TestValues() {
    const std::vector<std::string> texts = decimal_texts::WrittenNumbers(20000);
    const std::string differing = decimal_texts::FirstDifference(texts);
    Expect(differing.empty(), "reading: " + std::to_string(texts.size()) + " number texts as the reference reads them",
           differing);
}
}  // namespace

// The reader in this process (the path is not used).
void TestReading(const std::wstring&) {
    TestTexts();
    TestValues();
}

const GroupRegistrar Registered(L"reading", TestReading);
