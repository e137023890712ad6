// The kinds of argument automation clients pass, each becoming the text of
// the line; numbers keep "." as their decimal point under every locale.
#include "groups.h"
#include "server_ids.h"
#include "server_module.h"
#include "test_log.h"

namespace {
VARIANT Make(VARTYPE type) {
    VARIANT v;
    VariantInit(&v);
    V_VT(&v) = type;
    return v;
}

void TestKinds(IDispatch* eval) {
    BSTR text = SysAllocString(L"2*3");
    VARIANT inner = Make(VT_BSTR);
    V_BSTR(&inner) = text;
    VARIANT innerNumber = Make(VT_R8);
    V_R8(&innerNumber) = 2.5;

    struct Case {
        const char* name;
        VARIANT argument;
        double expected;
    };
    Case cases[] = {
        {"string", Make(VT_BSTR), 6},
        {"reference to a string", Make(VT_BYREF | VT_BSTR), 6},
        {"variant reference to a string (a VBScript variable)", Make(VT_BYREF | VT_VARIANT), 6},
        {"variant reference to a number", Make(VT_BYREF | VT_VARIANT), 2.5},
        {"16-bit integer", Make(VT_I2), 7},
        {"32-bit integer", Make(VT_I4), -123456},
        {"double", Make(VT_R8), 1.5},
        {"negative fraction", Make(VT_R8), -2.25},
        {"empty", Make(VT_EMPTY), 0},
        {"null string", Make(VT_BSTR), 0},
    };
    V_BSTR(&cases[0].argument) = text;
    V_BSTRREF(&cases[1].argument) = &text;
    V_VARIANTREF(&cases[2].argument) = &inner;
    V_VARIANTREF(&cases[3].argument) = &innerNumber;
    V_I2(&cases[4].argument) = 7;
    V_I4(&cases[5].argument) = -123456;
    V_R8(&cases[6].argument) = 1.5;
    V_R8(&cases[7].argument) = -2.25;
    V_BSTR(&cases[9].argument) = nullptr;

    for (Case& c : cases) ExpectEval(eval, c.argument, c.expected, std::string("arguments: ") + c.name);
    SysFreeString(text);
}

// A call whose result is not wanted: no result pointer.
void TestNoResultWanted(IDispatch* eval) {
    VARIANT argument = Make(VT_BSTR);
    V_BSTR(&argument) = SysAllocString(L"mintornoresult=3");
    DISPPARAMS params{&argument, nullptr, 1, 0};
    HRESULT hr = eval->Invoke(mintor::DispidEval, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_METHOD, &params, nullptr,
                              nullptr, nullptr);
    VariantClear(&argument);
    Expect(hr == S_OK && EvalOrNaN(eval, L"mintornoresult") == 3, "arguments: method call without a result",
           HexOf(hr));
}

// Under a locale whose decimal separator is a comma the platform's default
// coercion writes 1.5 as "1,5"; the engine must still see "1.5".
void TestCommaLocale(IDispatch* eval) {
    wchar_t saved[8] = {};
    GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, saved, 8);
    SetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, L",");

    VARIANT number = Make(VT_R8);
    V_R8(&number) = 1.5;
    VARIANT asText = Make(VT_EMPTY);
    VariantChangeType(&asText, &number, 0, VT_BSTR);
    bool commaLocale = V_VT(&asText) == VT_BSTR && std::wstring(V_BSTR(&asText)) == L"1,5";
    VariantClear(&asText);
    Expect(commaLocale, "arguments: the fixture's locale writes 1.5 as \"1,5\"");
    ExpectEval(eval, number, 1.5, "arguments: 1.5 under a comma locale");

    SetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, saved);
}
}  // namespace

void TestArguments(const std::wstring& dllPath) {
    WithEval(dllPath, "arguments", [](LoadedServer&, IDispatch* eval) {
        TestKinds(eval);
        TestNoResultWanted(eval);
        TestCommaLocale(eval);
    });
}

const GroupRegistrar Registered(L"arguments", TestArguments);
