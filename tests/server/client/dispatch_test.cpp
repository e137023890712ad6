// EVAL's dispatch interface: its identity, its names, its errors, and the
// numbers it reads back from the engine's result text.
#include <cmath>
#include <vector>

#include "groups.h"
#include "server_ids.h"
#include "server_module.h"
#include "test_log.h"

namespace {
void TestInterfaces(IDispatch* eval) {
    UINT count = 7;
    HRESULT hr = eval->GetTypeInfoCount(&count);
    Expect(hr == S_OK && count == 1, "dispatch: GetTypeInfoCount answers 1", HexOf(hr));

    IUnknown* asIEval = nullptr;
    IUnknown* asUnknown = nullptr;
    IUnknown* asFactory = nullptr;
    eval->QueryInterface(mintor::IID_IEVAL, reinterpret_cast<void**>(&asIEval));
    eval->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&asUnknown));
    hr = eval->QueryInterface(IID_IClassFactory, reinterpret_cast<void**>(&asFactory));
    Expect(asIEval == eval && asUnknown == eval, "dispatch: IID_IEVAL and IUnknown are the dispatch interface");
    Expect(hr == E_NOINTERFACE && asFactory == nullptr, "dispatch: other interfaces refused", HexOf(hr));
    if (asIEval != nullptr) asIEval->Release();
    if (asUnknown != nullptr) asUnknown->Release();
}

void TestNames(IDispatch* eval) {
    struct Case {
        const wchar_t* name;
        bool known;
    };
    const Case cases[] = {{L"Eval", true},     {L"eval", true},  {L"EVAL", true}, {L"eVaL", true},
                          {L"Evaluate", false}, {L"Eva", false}, {L"", false},    {L"Eval ", false}};
    for (const Case& c : cases) {
        LPOLESTR names[] = {const_cast<LPOLESTR>(c.name)};
        DISPID id = 99;
        HRESULT hr = eval->GetIDsOfNames(IID_NULL, names, 1, LOCALE_USER_DEFAULT, &id);
        bool ok = c.known ? hr == S_OK && id == 1 : hr == DISP_E_UNKNOWNNAME && id == DISPID_UNKNOWN;
        Expect(ok, "dispatch: GetIDsOfNames \"" + Utf8Of(c.name) + "\"", HexOf(hr) + " id " + std::to_string(id));
    }
    // A parameter name: named arguments are not taken, so it has no id.
    LPOLESTR both[] = {const_cast<LPOLESTR>(L"Eval"), const_cast<LPOLESTR>(L"sExpression")};
    DISPID ids[2] = {99, 99};
    HRESULT hr = eval->GetIDsOfNames(IID_NULL, both, 2, LOCALE_USER_DEFAULT, ids);
    Expect(hr == DISP_E_UNKNOWNNAME && ids[0] == 1 && ids[1] == DISPID_UNKNOWN, "dispatch: parameter name unknown",
           HexOf(hr));
}

// Each way a call can be wrong, and the standard error it gets; the result
// is left untouched.
void TestInvokeErrors(IDispatch* eval) {
    VARIANT text;
    V_VT(&text) = VT_BSTR;
    V_BSTR(&text) = SysAllocString(L"1+1");
    VARIANT two[2] = {text, text};
    SAFEARRAY* array = SafeArrayCreateVector(VT_I4, 0, 2);
    VARIANT arrayArgument;
    V_VT(&arrayArgument) = VT_ARRAY | VT_I4;
    V_ARRAY(&arrayArgument) = array;
    VARIANT nullArgument;
    V_VT(&nullArgument) = VT_NULL;
    DISPID namedId = 0;

    struct Case {
        const char* name;
        DISPID id;
        WORD flags;
        DISPPARAMS params;
        HRESULT expected;
    };
    const WORD call = DISPATCH_METHOD | DISPATCH_PROPERTYGET;
    const Case cases[] = {
        {"unknown dispatch id", 2, call, {&text, nullptr, 1, 0}, DISP_E_MEMBERNOTFOUND},
        {"default member", DISPID_VALUE, call, {&text, nullptr, 1, 0}, DISP_E_MEMBERNOTFOUND},
        {"property put", 1, DISPATCH_PROPERTYPUT, {&text, nullptr, 1, 0}, DISP_E_MEMBERNOTFOUND},
        {"no argument", 1, call, {nullptr, nullptr, 0, 0}, DISP_E_BADPARAMCOUNT},
        {"two arguments", 1, call, {two, nullptr, 2, 0}, DISP_E_BADPARAMCOUNT},
        {"named argument", 1, call, {&text, &namedId, 1, 1}, DISP_E_NONAMEDARGS},
        {"array argument", 1, call, {&arrayArgument, nullptr, 1, 0}, DISP_E_TYPEMISMATCH},
        {"null argument", 1, call, {&nullArgument, nullptr, 1, 0}, DISP_E_TYPEMISMATCH},
    };
    for (const Case& c : cases) {
        DISPPARAMS params = c.params;
        VARIANT result;
        V_VT(&result) = VT_I4;
        V_I4(&result) = 77;
        UINT argumentError = 99;
        HRESULT hr = eval->Invoke(c.id, IID_NULL, LOCALE_USER_DEFAULT, c.flags, &params, &result, nullptr,
                                  &argumentError);
        bool ok = hr == c.expected && V_VT(&result) == VT_I4 && V_I4(&result) == 77 &&
                  (hr != DISP_E_TYPEMISMATCH || argumentError == 0);
        Expect(ok, std::string("dispatch: error for ") + c.name, HexOf(hr));
    }
    VariantClear(&text);
    SafeArrayDestroy(array);
}

// The engine's result text read as a decimal number, whatever kind of text
// it is; the modes a case switches to are switched back after it.
void TestResults(IDispatch* eval) {
    struct Case {
        const wchar_t* line;
        double expected;
    };
    const Case cases[] = {
        {L"1+2*pow(3,4)-sqr(abs(-2))", 159},
        {L"", 0},
        {L"0.1+0.2", 0.3},  // the text "0.3", not the sum's own double
        {L"fix(2);2/3", 0.67},
        {L"fix(-1);2/3", 0.6666666666666666},
        {L"hex(255)", 0},
        {L"bin(5)", 101},
        {L"chr(55)", 7},
        {L"chr(65)", 0},
        {L"dec;1e300*1e300", 0},  // no infinity words are read
        {L"1+", 0},
        {L"=5", 0},
        {L"?", 0},
        {L"-2.5e-3", -0.0025},
    };
    for (const Case& c : cases) {
        ExpectEval(eval, c.line, c.expected, "dispatch: \"" + Utf8Of(c.line) + "\" returns " + NumberOf(c.expected));
    }
    EvalOrNaN(eval, L"dec");
}

void TestSharedEngine(const LoadedServer& server, IDispatch* first) {
    IDispatch* second = nullptr;
    server.CreateEval(&second);
    if (second == nullptr) return Expect(false, "dispatch: second object");
    double set = EvalOrNaN(first, L"mintorshared=7.25");
    double read = EvalOrNaN(second, L"mintorshared*2");
    Expect(set == 7.25 && read == 14.5, "dispatch: a variable set through one object is read through another",
           NumberOf(read));
    second->Release();
}
}  // namespace

void TestDispatch(const std::wstring& dllPath) {
    WithEval(dllPath, "dispatch", [](LoadedServer& server, IDispatch* eval) {
        TestInterfaces(eval);
        TestNames(eval);
        TestInvokeErrors(eval);
        TestResults(eval);
        TestSharedEngine(server, eval);
    });
}
