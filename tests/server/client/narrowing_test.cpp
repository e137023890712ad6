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

// The texts are copied several characters at a time: a character that
// needs the code page's table, or a NUL, is found wherever it sits in a
// text of any length. Blanks pad each side, and the engine drops them. One
// report per character, naming the first place that went wrong.
constexpr std::size_t LongestText = 40;

std::string FirstWrongPlace(IDispatch* eval, wchar_t character, double expected) {
    for (std::size_t length = 2; length <= LongestText; ++length) {
        for (std::size_t place = 1; place < length; ++place) {
            std::wstring line(length, L' ');
            line[place - 1] = L'\'';
            line[place] = character;
            double value = EvalOrNaN(eval, line);
            if (value != expected)
                return "at " + std::to_string(place) + " of " + std::to_string(length) + ": " + NumberOf(value);
        }
    }
    return {};
}

// A NUL ends the text wherever it sits: "1" before it, "+5" after.
std::string FirstWrongNulPlace(IDispatch* eval) {
    for (std::size_t length = 4; length <= LongestText; ++length) {
        for (std::size_t place = 1; place + 2 < length; ++place) {
            std::wstring line(length, L' ');
            line[0] = L'1';
            line[place] = L'\0';
            line[place + 1] = L'+';
            line[place + 2] = L'5';
            double value = EvalOrNaN(eval, line);
            if (value != 1)
                return "at " + std::to_string(place) + " of " + std::to_string(length) + ": " + NumberOf(value);
        }
    }
    return {};
}

void TestEveryPlace(IDispatch* eval) {
    struct Special {
        const char* name;
        wchar_t character;
        double expected;  // of "'" followed by it
    };
    const Special specials[] = {{"euro sign", L'\u20ac', -128}, {"U+0101", L'\u0101', 63},
                                {"U+0081", L'\u0081', -127}, {"e acute", L'\u00e9', -23}};
    for (const Special& special : specials) {
        const std::string wrong = FirstWrongPlace(eval, special.character, special.expected);
        Expect(wrong.empty(), std::string("narrowing: ") + special.name + " at every place of texts up to 40", wrong);
    }
    const std::string wrong = FirstWrongNulPlace(eval);
    Expect(wrong.empty(), "narrowing: a NUL at every place of texts up to 40 ends the text", wrong);
}

}  // namespace

void TestNarrowing(const std::wstring& dllPath) {
    WithEval(dllPath, "narrowing", [](LoadedServer&, IDispatch* eval) {
        TestBytes(eval);
        TestEveryPlace(eval);
    });
}

const GroupRegistrar Registered(L"narrowing", TestNarrowing);
