// EVAL's dispatch interface: its identity, its names, its errors, and the
// numbers it reads back from the engine's result text.
#include <cmath>
#include <initializer_list>
#include <string>
#include <vector>

#include "groups.h"
#include "server_ids.h"
#include "server_module.h"
#include "test_log.h"

namespace {
GUID TypeInfoGuid(IDispatch* object, UINT index, HRESULT& hr) {
    ITypeInfo* info = nullptr;
    TYPEATTR* attributes = nullptr;
    GUID guid = GUID_NULL;
    hr = object->GetTypeInfo(index, LOCALE_USER_DEFAULT, &info);
    if (info != nullptr && SUCCEEDED(info->GetTypeAttr(&attributes))) {
        guid = attributes->guid;
        info->ReleaseTypeAttr(attributes);
    }
    if (info != nullptr) info->Release();
    return guid;
}

// The object answers IDispatch and IID_IEvaluator with its default
// interface and IID_IEVAL with another, each one describing itself; both
// lead back to one IUnknown.
void TestInterfaces(IDispatch* eval, IDispatch* classic) {
    IUnknown* asEvaluator = nullptr;
    IUnknown* asUnknown = nullptr;
    IUnknown* classicUnknown = nullptr;
    IUnknown* asFactory = nullptr;
    eval->QueryInterface(mintor::IID_IEvaluator, reinterpret_cast<void**>(&asEvaluator));
    eval->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&asUnknown));
    classic->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&classicUnknown));
    HRESULT hr = eval->QueryInterface(IID_IClassFactory, reinterpret_cast<void**>(&asFactory));
    Expect(asEvaluator == eval && asUnknown == eval && classicUnknown == asUnknown && classic != eval,
           "dispatch: IDispatch and IID_IEvaluator are the default interface, IID_IEVAL another of one object");
    Expect(hr == E_NOINTERFACE && asFactory == nullptr, "dispatch: other interfaces refused", HexOf(hr));
    for (IUnknown* reference : {asEvaluator, asUnknown, classicUnknown})
        if (reference != nullptr) reference->Release();

    struct Case {
        const char* name;
        IDispatch* object;
        GUID described;
    };
    for (const Case& c :
         {Case{"IEvaluator", eval, mintor::IID_IEvaluator}, Case{"IEVAL", classic, mintor::IID_IEVAL}}) {
        UINT count = 7;
        HRESULT countResult = c.object->GetTypeInfoCount(&count);
        HRESULT infoResult = S_OK;
        HRESULT beyondResult = S_OK;
        GUID described = TypeInfoGuid(c.object, 0, infoResult);
        TypeInfoGuid(c.object, 1, beyondResult);
        Expect(countResult == S_OK && count == 1 && infoResult == S_OK && described == c.described &&
                   beyondResult == DISP_E_BADINDEX,
               std::string("dispatch: ") + c.name + " gives one type description, its own",
               HexOf(countResult) + " " + HexOf(infoResult) + " " + HexOf(beyondResult));
    }
}

struct NameCase {
    const wchar_t* name;
    DISPID id;  // DISPID_UNKNOWN for a name the interface does not know
};

void TestNames(IDispatch* object, const char* label, std::initializer_list<NameCase> cases) {
    for (const NameCase& c : cases) {
        LPOLESTR names[] = {const_cast<LPOLESTR>(c.name)};
        DISPID id = 99;
        HRESULT hr = object->GetIDsOfNames(IID_NULL, names, 1, LOCALE_USER_DEFAULT, &id);
        bool ok = c.id != DISPID_UNKNOWN ? hr == S_OK && id == c.id : hr == DISP_E_UNKNOWNNAME && id == DISPID_UNKNOWN;
        Expect(ok, std::string("dispatch: ") + label + " GetIDsOfNames \"" + Utf8Of(c.name) + "\"",
               HexOf(hr) + " id " + std::to_string(id));
    }
    // The parameter's name, in any case, is its place; another name has no id.
    LPOLESTR both[] = {const_cast<LPOLESTR>(L"Eval"), const_cast<LPOLESTR>(L"SEXPRESSION")};
    DISPID ids[2] = {99, 99};
    HRESULT hr = object->GetIDsOfNames(IID_NULL, both, 2, LOCALE_USER_DEFAULT, ids);
    Expect(hr == S_OK && ids[0] == 1 && ids[1] == 0, std::string("dispatch: ") + label + " parameter name's id",
           HexOf(hr));
    LPOLESTR wrong[] = {const_cast<LPOLESTR>(L"Eval"), const_cast<LPOLESTR>(L"sFormula")};
    hr = object->GetIDsOfNames(IID_NULL, wrong, 2, LOCALE_USER_DEFAULT, ids);
    Expect(hr == DISP_E_UNKNOWNNAME && ids[0] == 1 && ids[1] == DISPID_UNKNOWN,
           std::string("dispatch: ") + label + " another parameter name unknown", HexOf(hr));
}

// Each way a call can be wrong, and the standard error it gets; the result
// is left untouched. unknownId is a dispatch id the interface lacks.
void TestInvokeErrors(IDispatch* eval, const char* label, DISPID unknownId) {
    VARIANT text;
    V_VT(&text) = VT_BSTR;
    V_BSTR(&text) = SysAllocString(L"1+1");
    VARIANT two[2] = {text, text};
    VARIANT nullArgument;
    V_VT(&nullArgument) = VT_NULL;
    DISPID namedId = 1;
    DISPID namedTwice[2] = {0, 0};

    struct Case {
        const char* name;
        DISPID id;
        WORD flags;
        DISPPARAMS params;
        HRESULT expected;
    };
    const WORD call = DISPATCH_METHOD | DISPATCH_PROPERTYGET;
    const Case cases[] = {
        {"unknown dispatch id", unknownId, call, {&text, nullptr, 1, 0}, DISP_E_MEMBERNOTFOUND},
        {"default member", DISPID_VALUE, call, {&text, nullptr, 1, 0}, DISP_E_MEMBERNOTFOUND},
        {"property put", 1, DISPATCH_PROPERTYPUT, {&text, nullptr, 1, 0}, DISP_E_MEMBERNOTFOUND},
        {"no argument", 1, call, {nullptr, nullptr, 0, 0}, DISP_E_BADPARAMCOUNT},
        {"two arguments", 1, call, {two, nullptr, 2, 0}, DISP_E_BADPARAMCOUNT},
        {"argument named by no parameter's id", 1, call, {&text, &namedId, 1, 1}, DISP_E_PARAMNOTFOUND},
        {"argument named twice", 1, call, {two, namedTwice, 2, 2}, DISP_E_PARAMNOTFOUND},
        {"null argument", 1, call, {&nullArgument, nullptr, 1, 0}, DISP_E_TYPEMISMATCH},
    };
    for (const Case& c : cases) {
        DISPPARAMS params = c.params;
        VARIANT result;
        V_VT(&result) = VT_I4;
        V_I4(&result) = 77;
        UINT argumentError = 99;
        HRESULT hr =
            eval->Invoke(c.id, IID_NULL, LOCALE_USER_DEFAULT, c.flags, &params, &result, nullptr, &argumentError);
        bool ok = hr == c.expected && V_VT(&result) == VT_I4 && V_I4(&result) == 77 &&
                  (hr != DISP_E_TYPEMISMATCH || argumentError == 0);
        Expect(ok, std::string("dispatch: ") + label + " error for " + c.name, HexOf(hr));
    }
    VariantClear(&text);
}

// The engine's result text read as a decimal number, whatever kind of text
// it is; the modes a case switches to are switched back after it.
void TestResults(IDispatch* eval, const char* label) {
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
        ExpectEval(eval, c.line, c.expected,
                   std::string("dispatch: ") + label + " \"" + Utf8Of(c.line) + "\" returns " + NumberOf(c.expected));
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
        IDispatch* classic = nullptr;
        eval->QueryInterface(mintor::IID_IEVAL, reinterpret_cast<void**>(&classic));
        if (classic == nullptr) return Expect(false, "dispatch: IID_IEVAL answered");
        TestInterfaces(eval, classic);
        TestNames(classic, "IEVAL",
                  {{L"Eval", 1},
                   {L"eval", 1},
                   {L"EVAL", 1},
                   {L"eVaL", 1},
                   {L"Evaluate", DISPID_UNKNOWN},
                   {L"EvalText", DISPID_UNKNOWN},
                   {L"Eva", DISPID_UNKNOWN},
                   {L"", DISPID_UNKNOWN},
                   {L"Eval ", DISPID_UNKNOWN}});
        TestNames(eval, "IEvaluator",
                  {{L"Eval", 1},
                   {L"EVAL", 1},
                   {L"EvalText", 2},
                   {L"evaltext", 2},
                   {L"EvalStrict", 3},
                   {L"Evaluate", 4},
                   {L"EVALUATE", 4},
                   {L"EvalTex", DISPID_UNKNOWN},
                   {L"Value", DISPID_UNKNOWN},
                   {L"", DISPID_UNKNOWN}});
        TestInvokeErrors(classic, "IEVAL", 2);
        TestInvokeErrors(eval, "IEvaluator", 6);
        TestResults(classic, "IEVAL");
        TestResults(eval, "IEvaluator");
        TestSharedEngine(server, eval);
        classic->Release();
    });
}

const GroupRegistrar Registered(L"dispatch", TestDispatch);
