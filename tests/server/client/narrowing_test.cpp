// The wide text of a call reaches the engine in code page 1252: a quote
// makes the next byte a number (its value as a signed byte), which shows
// the byte that arrived. A character the code page lacks arrives as SUB
// (26), which fails a line, through every method alike.
#include "groups.h"
#include "server_ids.h"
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
        {"a character outside the code page as SUB", L"'\u0101"sv, 26},
        {"a surrogate pair as one SUB", L"'\xD83D\xDE00+1"sv, 27},
        {"a lone high surrogate as SUB", L"'\xD83D+1"sv, 27},
        {"a lone low surrogate as SUB", L"'\xDE00"sv, 26},
        {"U+0080, which the code page lacks, as SUB", L"'\u0080"sv, 26},
        {"text after an embedded NUL unseen", L"1+2\0+5"sv, 3},
        {"a NUL first leaves an empty line",
         L"\0"
         L"12"sv,
         0},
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
    const Special specials[] = {{"euro sign", L'\u20ac', -128},
                                {"U+0101", L'\u0101', 26},
                                {"U+0081", L'\u0081', -127},
                                {"e acute", L'\u00e9', -23}};
    for (const Special& special : specials) {
        const std::string wrong = FirstWrongPlace(eval, special.character, special.expected);
        Expect(wrong.empty(), std::string("narrowing: ") + special.name + " at every place of texts up to 40", wrong);
    }
    const std::string wrong = FirstWrongNulPlace(eval);
    Expect(wrong.empty(), "narrowing: a NUL at every place of texts up to 40 ends the text", wrong);
}

// What each method makes of one line: Eval's number, EvalText's text,
// whether EvalStrict raised and with what, Evaluate's Failed flag.
struct Through {
    double eval = -1;
    std::wstring text = L"<no text>";
    HRESULT strict = E_FAIL;
    std::wstring raised;
    bool failed = false;
};

Through EveryMethod(IDispatch* eval, std::wstring_view line) {
    Through through;
    through.eval = EvalOrNaN(eval, line);
    VARIANT result;
    if (CallMember(eval, DispidOf(L"EvalText"), line, result) == S_OK && V_VT(&result) == VT_BSTR)
        through.text.assign(V_BSTR(&result), SysStringLen(V_BSTR(&result)));
    VariantClear(&result);
    EXCEPINFO exception;
    through.strict = CallMember(eval, DispidOf(L"EvalStrict"), line, result, &exception);
    if (exception.bstrDescription != nullptr) through.raised = exception.bstrDescription;
    SysFreeString(exception.bstrSource);
    SysFreeString(exception.bstrDescription);
    SysFreeString(exception.bstrHelpFile);
    VariantClear(&result);
    if (CallMember(eval, DispidOf(L"Evaluate"), line, result) == S_OK && V_VT(&result) == VT_DISPATCH) {
        DISPPARAMS none{nullptr, nullptr, 0, 0};
        VARIANT flag;
        VariantInit(&flag);
        V_DISPATCH(&result)->Invoke(2, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_PROPERTYGET, &none, &flag, nullptr,
                                    nullptr);
        through.failed = V_VT(&flag) == VT_BOOL && V_BOOL(&flag) == VARIANT_TRUE;
    }
    VariantClear(&result);
    return through;
}

// Each class of character through Eval, EvalText, EvalStrict and Evaluate:
// a character outside the code page, or half of a surrogate pair, fails the
// line as an undefined name; the others are read as they always were.
void TestEveryMethod(IDispatch* eval) {
    using namespace std::string_view_literals;
    struct Case {
        const char* name;
        std::wstring_view line;
        double value;         // Eval's, and EvalStrict's where the line holds
        const wchar_t* text;  // EvalText's
        bool fails;
    };
    // SUB is no name's character: the undefined name is empty.
    const std::wstring_view message = L"Syntax Error: var "sv;
    const Case cases[] = {
        {"a character of code page 1252 (e acute)", L"'\u00e9+1"sv, -22, L"-22", false},
        {"the euro sign of code page 1252", L"'\u20ac"sv, -128, L"-128", false},
        {"the degree sign, a special character", L"dec;'\u00b0"sv, -80, L"-80", false},
        {"the section sign's command", L"\u00a7"sv, 0, L"FIX = -1    RAD    DEC", false},
        {"a minus sign outside the code page", L"5\u22123"sv, 0, L"0", true},
        {"pi outside the code page", L"2*\u03c0"sv, 0, L"0", true},
        {"a character outside the code page alone", L"\u03c0"sv, 0, L"0", true},
        {"a lone surrogate", L"1+\xD800"sv, 0, L"0", true},
        {"a surrogate pair", L"\xD83D\xDE00"sv, 0, L"0", true},
        {"text after a NUL unseen", L"1+2\0\u03c0"sv, 3, L"3", false},
    };
    for (const Case& c : cases) {
        const Through got = EveryMethod(eval, c.line);
        const bool ok = got.eval == c.value && got.text == c.text && got.failed == c.fails &&
                        (c.fails ? got.strict == DISP_E_EXCEPTION && got.raised == message : got.strict == S_OK);
        Expect(ok, std::string("narrowing, every method: ") + c.name,
               "Eval " + NumberOf(got.eval) + ", EvalText \"" + Utf8Of(got.text) + "\", EvalStrict " +
                   HexOf(got.strict) + " \"" + Utf8Of(got.raised) + "\", Failed " + (got.failed ? "true" : "false"));
    }
}
}  // namespace

void TestNarrowing(const std::wstring& dllPath) {
    WithEval(dllPath, "narrowing", [](LoadedServer&, IDispatch* eval) {
        TestBytes(eval);
        TestEveryPlace(eval);
        TestEveryMethod(eval);
    });
}

const GroupRegistrar Registered(L"narrowing", TestNarrowing);
