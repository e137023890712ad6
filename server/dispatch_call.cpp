/*
 * Shared steps for the module's IDispatch implementations: finding a member's id, checking and
 * converting the argument, and storing a result. CheckArgumentCount has to succeed before
 * ReadExpression or ReadIndex, which both use rgvarg[0] unchecked.
 */
#include "dispatch_call.h"

#include "ascii.h"

namespace mintor {

HRESULT FindDispatchIds(std::span<const DispatchName> table, REFIID riid, LPOLESTR* names, UINT count, DISPID* ids) {
    if (riid != IID_NULL) return DISP_E_UNKNOWNINTERFACE;
    if (count == 0) return S_OK;
    if (names == nullptr || ids == nullptr) return E_POINTER;
    // With "Eval" and "x" as names, ids becomes Eval's id and DISPID_UNKNOWN, and the call returns
    // DISP_E_UNKNOWNNAME.
    for (UINT i = 0; i < count; ++i) ids[i] = DISPID_UNKNOWN;
    for (const DispatchName& entry : table) {
        if (!EqualsIgnoringAsciiCase(names[0], entry.lower)) continue;
        ids[0] = entry.id;
        return count == 1 ? S_OK : DISP_E_UNKNOWNNAME;
    }
    return DISP_E_UNKNOWNNAME;
}

HRESULT CheckArgumentCount(const DISPPARAMS* params, UINT count) {
    if (params == nullptr) return E_INVALIDARG;
    if (params->cNamedArgs != 0) return DISP_E_NONAMEDARGS;
    if (params->cArgs != count) return DISP_E_BADPARAMCOUNT;
    return S_OK;
}

HRESULT ReadExpression(const DISPPARAMS& params, UINT* argumentError, ExpressionArgument& expression) {
    HRESULT hr = expression.Read(params.rgvarg[0]);
    if (hr == DISP_E_TYPEMISMATCH && argumentError != nullptr) *argumentError = 0;
    return hr;
}

HRESULT ReadIndex(const DISPPARAMS& params, UINT* argumentError, LONG& index) {
    VARIANT converted;
    VariantInit(&converted);
    // An out-of-range value such as 3000000000 fails here too and is reported as a type mismatch.
    // A VT_I4 result owns no memory, so converted needs no VariantClear.
    HRESULT hr = VariantChangeTypeEx(&converted, const_cast<VARIANT*>(&params.rgvarg[0]), LOCALE_INVARIANT, 0, VT_I4);
    if (FAILED(hr)) {
        if (argumentError != nullptr) *argumentError = 0;
        return hr == E_OUTOFMEMORY ? hr : DISP_E_TYPEMISMATCH;
    }
    index = V_I4(&converted);
    return S_OK;
}

void SetDouble(VARIANT* result, double value) {
    if (result == nullptr) return;
    // The setters overwrite the result without clearing it, so it must not hold a value that owns
    // memory.
    V_VT(result) = VT_R8;
    V_R8(result) = value;
}

void SetLong(VARIANT* result, LONG value) {
    if (result == nullptr) return;
    V_VT(result) = VT_I4;
    V_I4(result) = value;
}

void SetBool(VARIANT* result, bool value) {
    if (result == nullptr) return;
    V_VT(result) = VT_BOOL;
    V_BOOL(result) = value ? VARIANT_TRUE : VARIANT_FALSE;
}

// Ownership of value passes to result; with no result to take it, the string is freed here.
HRESULT SetString(VARIANT* result, BSTR value) {
    if (value == nullptr) return E_OUTOFMEMORY;
    if (result == nullptr) {
        SysFreeString(value);
        return S_OK;
    }
    V_VT(result) = VT_BSTR;
    V_BSTR(result) = value;
    return S_OK;
}

}  // namespace mintor
