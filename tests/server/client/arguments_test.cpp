// The kinds of argument automation clients pass, each becoming the text of
// the line; numbers keep "." as their decimal point under every locale. A
// date, an object or an array is no line: Eval answers 0, the other
// methods refuse it.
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

HRESULT InvokeWith(IDispatch* object, DISPID id, VARIANT& argument, VARIANT& result, UINT& argumentError) {
    DISPPARAMS params{&argument, nullptr, 1, 0};
    VariantInit(&result);
    argumentError = 99;
    EXCEPINFO exception{};
    return object->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_METHOD | DISPATCH_PROPERTYGET, &params, &result,
                          &exception, &argumentError);
}

void TestNotALine(IDispatch* eval) {
    IDispatch* classic = nullptr;
    eval->QueryInterface(mintor::IID_IEVAL, reinterpret_cast<void**>(&classic));
    DATE date = 46390.5;  // 3 January 2027, noon
    VARIANT dateValue = Make(VT_DATE);
    V_DATE(&dateValue) = date;
    SAFEARRAY* array = SafeArrayCreateVector(VT_I4, 0, 2);
    SAFEARRAY* variants = SafeArrayCreateVector(VT_VARIANT, 0, 1);

    struct Case {
        const char* name;
        VARIANT argument;
    };
    Case cases[] = {
        {"a date", Make(VT_DATE)},
        {"a reference to a date", Make(VT_BYREF | VT_DATE)},
        {"a variant reference to a date (a VBScript variable)", Make(VT_BYREF | VT_VARIANT)},
        {"an object", Make(VT_DISPATCH)},
        {"an unknown object", Make(VT_UNKNOWN)},
        {"an array of integers", Make(VT_ARRAY | VT_I4)},
        {"a reference to an array of variants", Make(VT_BYREF | VT_ARRAY | VT_VARIANT)},
    };
    V_DATE(&cases[0].argument) = date;
    V_DATEREF(&cases[1].argument) = &date;
    V_VARIANTREF(&cases[2].argument) = &dateValue;
    V_DISPATCH(&cases[3].argument) = eval;
    V_UNKNOWN(&cases[4].argument) = eval;
    V_ARRAY(&cases[5].argument) = array;
    V_ARRAYREF(&cases[6].argument) = &variants;

    struct Method {
        const char* name;
        IDispatch* object;
        DISPID id;
    };
    const Method methods[] = {{"EvalText", eval, DispidOf(L"EvalText")},
                              {"EvalStrict", eval, DispidOf(L"EvalStrict")},
                              {"Evaluate", eval, DispidOf(L"Evaluate")}};
    for (Case& c : cases) {
        for (IDispatch* object : {eval, classic}) {
            VARIANT result;
            UINT argumentError;
            HRESULT hr = InvokeWith(object, DispidOf(L"Eval"), c.argument, result, argumentError);
            Expect(hr == S_OK && V_VT(&result) == VT_R8 && V_R8(&result) == 0,
                   std::string("arguments: ") + (object == eval ? "IEvaluator" : "IEVAL") + " Eval of " + c.name +
                       " gives 0",
                   HexOf(hr));
            VariantClear(&result);
        }
        for (const Method& method : methods) {
            VARIANT result;
            UINT argumentError;
            HRESULT hr = InvokeWith(method.object, method.id, c.argument, result, argumentError);
            Expect(hr == DISP_E_TYPEMISMATCH && argumentError == 0 && V_VT(&result) == VT_EMPTY,
                   std::string("arguments: ") + method.name + " of " + c.name + " is a type mismatch", HexOf(hr));
            VariantClear(&result);
        }
    }
    SafeArrayDestroy(array);
    SafeArrayDestroy(variants);
    if (classic != nullptr) classic->Release();
}

// Numbers are lines to every method, written with the invariant locale.
void TestNumbersToEveryMethod(IDispatch* eval) {
    VARIANT number = Make(VT_R8);
    V_R8(&number) = -2.5;
    VARIANT result;
    UINT argumentError;
    HRESULT hr = InvokeWith(eval, DispidOf(L"EvalText"), number, result, argumentError);
    Expect(hr == S_OK && V_VT(&result) == VT_BSTR && std::wstring(V_BSTR(&result)) == L"-2.5",
           "arguments: EvalText of a double", HexOf(hr));
    VariantClear(&result);
    VARIANT integer = Make(VT_I4);
    V_I4(&integer) = 42;
    hr = InvokeWith(eval, DispidOf(L"EvalStrict"), integer, result, argumentError);
    Expect(hr == S_OK && V_VT(&result) == VT_R8 && V_R8(&result) == 42, "arguments: EvalStrict of an integer",
           HexOf(hr));
    VariantClear(&result);
}

// A call whose result is not wanted: no result pointer.
void TestNoResultWanted(IDispatch* eval) {
    VARIANT argument = Make(VT_BSTR);
    V_BSTR(&argument) = SysAllocString(L"mintornoresult=3");
    DISPPARAMS params{&argument, nullptr, 1, 0};
    HRESULT hr = eval->Invoke(DispidOf(L"Eval"), IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_METHOD, &params, nullptr,
                              nullptr, nullptr);
    VariantClear(&argument);
    Expect(hr == S_OK && EvalOrNaN(eval, L"mintornoresult") == 3, "arguments: method call without a result", HexOf(hr));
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
        TestNotALine(eval);
        TestNumbersToEveryMethod(eval);
        TestNoResultWanted(eval);
        TestCommaLocale(eval);
    });
}

const GroupRegistrar Registered(L"arguments", TestArguments);
