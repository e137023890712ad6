// The wide text of a call reaches the engine in code page 1252: a quote
// makes the next byte a number (its value as a signed byte), which shows
// the byte that arrived.
#include "groups.h"
#include "server_module.h"
#include "test_log.h"

namespace {
void TestBytes(IDispatch* eval) {
    struct Case {
        const char* name;
        std::wstring_view line;
        double expected;
    };
    using namespace std::string_view_literals;
    const Case cases[] = {
        {"section sign as 0xA7", L"'\u00a7"sv, -89},
        {"degree sign as 0xB0", L"'\u00b0"sv, -80},
        {"superscript two as 0xB2", L"'\u00b2"sv, -78},
        {"superscript three as 0xB3", L"'\u00b3"sv, -77},
        {"e acute as 0xE9", L"'\u00e9"sv, -23},
        {"euro sign as 0x80", L"'\u20ac"sv, -128},
        {"euro and section sign in one line", L"'\u20ac+'\u00a7"sv, -217},
        {"a character outside the code page as ?", L"'\u0101"sv, 63},
        {"text after an embedded NUL unseen", L"1+2\0+5"sv, 3},
        {"a NUL first leaves an empty line", L"\0" L"12"sv, 0},
    };
    for (const Case& c : cases) ExpectEval(eval, c.line, c.expected, std::string("narrowing: ") + c.name);
}

}  // namespace

void TestNarrowing(const std::wstring& dllPath) {
    WithEval(dllPath, "narrowing", [](LoadedServer&, IDispatch* eval) { TestBytes(eval); });
}

const GroupRegistrar Registered(L"narrowing", TestNarrowing);
