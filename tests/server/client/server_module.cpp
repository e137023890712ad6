/*
 * Loads a COM server module by path and drives it through its own exports, so no registry lookup
 * takes part. An object comes from the module's class factory, and calls then go through
 * IDispatch::Invoke with ids looked up by name. The module must stay loaded until the last object
 * from it is released, which is why WithEval releases its object before its LoadedServer goes out
 * of scope.
 */
#include "server_module.h"

#include <limits>

#include "eval_object.h"
#include "server_ids.h"

DISPID DispidOf(const wchar_t* name) {
    for (const auto& member : mintor::EvaluatorMembers()) {
        if (std::wstring_view(member.name) == name) return member.id;
    }
    // A name missing from the table counts as a failed case here, and the caller goes on with an
    // id that names no member.
    Expect(false, "client: IEvaluator has a member " + Utf8Of(name));
    return DISPID_UNKNOWN;
}

LoadedServer::LoadedServer(const std::wstring& path) : m_hModule(LoadLibraryW(path.c_str())) {}

LoadedServer::~LoadedServer() { Free(); }

void LoadedServer::Free() {
    if (m_hModule != nullptr) FreeLibrary(m_hModule);
    // Nulling the handle lets Free run early and again from the destructor without a second
    // FreeLibrary.
    m_hModule = nullptr;
}

HRESULT LoadedServer::GetClassObject(REFCLSID clsid, REFIID riid, void** object) const {
    auto function = Export<HRESULT(STDAPICALLTYPE*)(REFCLSID, REFIID, void**)>("DllGetClassObject");
    return function != nullptr ? function(clsid, riid, object) : E_NOTIMPL;
}

HRESULT LoadedServer::CanUnloadNow() const {
    auto function = Export<HRESULT(STDAPICALLTYPE*)()>("DllCanUnloadNow");
    return function != nullptr ? function() : E_NOTIMPL;
}

HRESULT LoadedServer::Install(BOOL install, const wchar_t* commandLine) const {
    auto function = Export<HRESULT(STDAPICALLTYPE*)(BOOL, const wchar_t*)>("DllInstall");
    return function != nullptr ? function(install, commandLine) : E_NOTIMPL;
}

HRESULT LoadedServer::CreateEval(IDispatch** eval) const {
    *eval = nullptr;
    IClassFactory* factory = nullptr;
    HRESULT hr = GetClassObject(mintor::CLSID_EVAL, IID_IClassFactory, reinterpret_cast<void**>(&factory));
    if (FAILED(hr)) return hr;
    hr = factory->CreateInstance(nullptr, IID_IDispatch, reinterpret_cast<void**>(eval));
    // The created object holds its own reference, so the factory can go whether or not
    // CreateInstance succeeded.
    factory->Release();
    return hr;
}

HRESULT CallEval(IDispatch* eval, VARIANT& argument, double& value) {
    DISPPARAMS params{&argument, nullptr, 1, 0};
    VARIANT result;
    VariantInit(&result);
    UINT argumentError = 0;
    HRESULT hr = eval->Invoke(DispidOf(L"Eval"), IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_METHOD | DISPATCH_PROPERTYGET,
                              &params, &result, nullptr, &argumentError);
    // A failed call leaves value as the caller set it; a success with any type but VT_R8 gives
    // NaN, which equals no expected number.
    if (SUCCEEDED(hr)) value = V_VT(&result) == VT_R8 ? V_R8(&result) : std::numeric_limits<double>::quiet_NaN();
    VariantClear(&result);
    return hr;
}

HRESULT CallEval(IDispatch* eval, std::wstring_view expression, double& value) {
    VARIANT argument;
    V_VT(&argument) = VT_BSTR;
    // The explicit length carries an embedded NUL across: L"1+2\0+5" arrives as six characters,
    // not three.
    V_BSTR(&argument) = SysAllocStringLen(expression.data(), static_cast<UINT>(expression.size()));
    HRESULT hr = CallEval(eval, argument, value);
    VariantClear(&argument);
    return hr;
}

HRESULT CallMember(IDispatch* object, DISPID id, std::wstring_view expression, VARIANT& result, EXCEPINFO* exception) {
    VARIANT argument;
    V_VT(&argument) = VT_BSTR;
    V_BSTR(&argument) = SysAllocStringLen(expression.data(), static_cast<UINT>(expression.size()));
    DISPPARAMS params{&argument, nullptr, 1, 0};
    VariantInit(&result);
    // Zeroed first, so the caller can free the three strings even when the call raised nothing.
    if (exception != nullptr) *exception = EXCEPINFO{};
    UINT argumentError = 0;
    HRESULT hr = object->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_METHOD | DISPATCH_PROPERTYGET, &params,
                                &result, exception, &argumentError);
    // Only the argument is freed here; the caller must clear result.
    VariantClear(&argument);
    return hr;
}

namespace {
// Success codes other than S_OK, such as S_FALSE, fail the case too.
void ExpectCall(HRESULT hr, double value, double expected, std::string_view name) {
    Expect(hr == S_OK && value == expected, name, HexOf(hr) + " value " + NumberOf(value));
}
}  // namespace

void ExpectEval(IDispatch* eval, VARIANT& argument, double expected, std::string_view name) {
    double value = -1;
    HRESULT hr = CallEval(eval, argument, value);
    ExpectCall(hr, value, expected, name);
}

void ExpectEval(IDispatch* eval, std::wstring_view expression, double expected, std::string_view name) {
    double value = -1;
    HRESULT hr = CallEval(eval, expression, value);
    ExpectCall(hr, value, expected, name);
}

double EvalOrNaN(IDispatch* eval, std::wstring_view expression) {
    // Survives a failed call, since CallEval writes value only on success.
    double value = std::numeric_limits<double>::quiet_NaN();
    CallEval(eval, expression, value);
    return value;
}
