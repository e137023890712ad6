#include "eval_object.h"

#include <new>

#include "argument.h"
#include "ascii.h"
#include "engine_entry.h"
#include "module_lock.h"
#include "server_ids.h"
#include "type_library.h"

namespace mintor {

EVAL::EVAL() { LockModule(); }

EVAL::~EVAL() { UnlockModule(); }

HRESULT EVAL::Create(REFIID riid, void** object) {
    EVAL* eval = new (std::nothrow) EVAL;
    if (eval == nullptr) return E_OUTOFMEMORY;
    HRESULT hr = eval->QueryInterface(riid, object);
    eval->Release();
    return hr;
}

HRESULT STDMETHODCALLTYPE EVAL::QueryInterface(REFIID riid, void** object) {
    if (object == nullptr) return E_POINTER;
    if (riid == IID_IUnknown || riid == IID_IDispatch || riid == IID_IEVAL) {
        *object = static_cast<IDispatch*>(this);
        AddRef();
        return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
}

ULONG STDMETHODCALLTYPE EVAL::AddRef() { return static_cast<ULONG>(InterlockedIncrement(&m_nReferences)); }

ULONG STDMETHODCALLTYPE EVAL::Release() {
    LONG left = InterlockedDecrement(&m_nReferences);
    if (left == 0) delete this;
    return static_cast<ULONG>(left);
}

HRESULT STDMETHODCALLTYPE EVAL::GetTypeInfoCount(UINT* count) {
    if (count == nullptr) return E_POINTER;
    *count = 1;
    return S_OK;
}

// The library has one locale, so every locale gets the same description.
HRESULT STDMETHODCALLTYPE EVAL::GetTypeInfo(UINT index, LCID, ITypeInfo** info) {
    if (info == nullptr) return E_POINTER;
    *info = nullptr;
    if (index != 0) return DISP_E_BADINDEX;
    return GetModuleTypeInfo(IID_IEvaluator, info);
}

HRESULT STDMETHODCALLTYPE EVAL::GetIDsOfNames(REFIID riid, LPOLESTR* names, UINT count, LCID, DISPID* ids) {
    if (riid != IID_NULL) return DISP_E_UNKNOWNINTERFACE;
    if (count == 0) return S_OK;
    if (names == nullptr || ids == nullptr) return E_POINTER;
    for (UINT i = 0; i < count; ++i) ids[i] = DISPID_UNKNOWN;
    // Eval's parameter has no dispatch id of its own: named arguments are
    // not taken, so any name beyond the method's is unknown.
    // Script languages pass names as the script spells them.
    if (!EqualsIgnoringAsciiCase(names[0], L"eval")) return DISP_E_UNKNOWNNAME;
    ids[0] = DispidEval;
    return count == 1 ? S_OK : DISP_E_UNKNOWNNAME;
}

HRESULT STDMETHODCALLTYPE EVAL::Invoke(DISPID id, REFIID riid, LCID, WORD flags, DISPPARAMS* params,
                                       VARIANT* result, EXCEPINFO*, UINT* argumentError) {
    if (riid != IID_NULL) return DISP_E_UNKNOWNINTERFACE;
    if (id != DispidEval) return DISP_E_MEMBERNOTFOUND;
    // Scripts call a method whose result they use with both flags set.
    if ((flags & (DISPATCH_METHOD | DISPATCH_PROPERTYGET)) == 0) return DISP_E_MEMBERNOTFOUND;
    if (params == nullptr) return E_INVALIDARG;
    if (params->cNamedArgs != 0) return DISP_E_NONAMEDARGS;
    if (params->cArgs != 1) return DISP_E_BADPARAMCOUNT;

    ExpressionArgument expression;
    HRESULT hr = expression.Read(params->rgvarg[0]);
    if (hr == DISP_E_TYPEMISMATCH && argumentError != nullptr) *argumentError = 0;
    if (FAILED(hr)) return hr;

    double value = 0.0;
    hr = Eval(expression.Text(), value);
    if (FAILED(hr)) return hr;
    if (result != nullptr) {
        V_VT(result) = VT_R8;
        V_R8(result) = value;
    }
    return S_OK;
}

HRESULT EVAL::Eval(std::wstring_view expression, double& result) { return EvaluateOnEngine(expression, result); }

}  // namespace mintor
