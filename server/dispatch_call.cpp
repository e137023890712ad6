/*
 * Binds the arguments of a late-bound IDispatch call, converts them and writes its result.
 * FindDispatchIds turns names into ids, and a parameter's id is its place, which BindArguments
 * later uses as the index into bound. The pointers BindArguments stores point into the caller's
 * rgvarg, so the readers can work out an argument's index from its address when a conversion
 * fails. No state is kept between calls.
 */
#include "dispatch_call.h"

#include "ascii.h"

namespace mintor {

namespace {
DISPID ParameterId(const DispatchName& member, const wchar_t* name) {
    for (std::size_t i = 0; i < member.parameters.size(); ++i) {
        if (EqualsIgnoringAsciiCase(name, member.parameters[i])) return static_cast<DISPID>(i);
    }
    return DISPID_UNKNOWN;
}

bool IsMissingMarker(const VARIANT& argument) {
    return V_VT(&argument) == VT_ERROR && V_ERROR(&argument) == DISP_E_PARAMNOTFOUND;
}
}  // namespace

HRESULT FindDispatchIds(std::span<const DispatchName> table, REFIID riid, LPOLESTR* names, UINT count, DISPID* ids) {
    if (riid != IID_NULL) return DISP_E_UNKNOWNINTERFACE;
    if (count == 0) return S_OK;
    if (names == nullptr || ids == nullptr) return E_POINTER;
    // Filled before the search, so that each id is defined even when the member is not found.
    for (UINT i = 0; i < count; ++i) ids[i] = DISPID_UNKNOWN;
    for (const DispatchName& entry : table) {
        if (!EqualsIgnoringAsciiCase(names[0], entry.lower)) continue;
        ids[0] = entry.id;
        bool known = true;
        for (UINT i = 1; i < count; ++i) {
            ids[i] = ParameterId(entry, names[i]);
            // An unknown parameter does not end the loop: the names after it still get their ids.
            known = known && ids[i] != DISPID_UNKNOWN;
        }
        return known ? S_OK : DISP_E_UNKNOWNNAME;
    }
    return DISP_E_UNKNOWNNAME;
}

HRESULT BindArguments(const DISPPARAMS* params, ParameterCount count, const VARIANT** bound, UINT* argumentError) {
    if (params == nullptr) return E_INVALIDARG;
    const UINT named = params->cNamedArgs;
    // More named arguments than arguments would make the unsigned subtraction below wrap.
    if (named > params->cArgs || (named != 0 && params->rgdispidNamedArgs == nullptr)) return E_INVALIDARG;
    const UINT byPlace = params->cArgs - named;
    if (byPlace > count.total) return DISP_E_BADPARAMCOUNT;
    for (UINT i = 0; i < count.total; ++i) bound[i] = nullptr;
    // The arguments come last first: the first by place is the last one.
    for (UINT i = 0; i < byPlace; ++i) bound[i] = &params->rgvarg[params->cArgs - 1 - i];
    // Named arguments stand at the front of rgvarg, in step with their ids. With three parameters,
    // two arguments and one of them named with id 2, rgvarg[1] goes to bound[0], rgvarg[0] to
    // bound[2], and bound[1] stays null.
    for (UINT j = 0; j < named; ++j) {
        const DISPID id = params->rgdispidNamedArgs[j];
        // The range tests come first, as they keep bound[id] inside the array; a negative id such
        // as DISPID_PROPERTYPUT ends here.
        if (id < 0 || static_cast<UINT>(id) >= count.total || bound[id] != nullptr) {
            if (argumentError != nullptr) *argumentError = j;
            return DISP_E_PARAMNOTFOUND;
        }
        bound[id] = &params->rgvarg[j];
    }
    for (UINT i = 0; i < count.total; ++i) {
        // Only optional places are cleared; a marker in a required place stays bound as an
        // ordinary argument.
        if (i >= count.required && bound[i] != nullptr && IsMissingMarker(*bound[i])) bound[i] = nullptr;
        if (i < count.required && bound[i] == nullptr) return named == 0 ? DISP_E_BADPARAMCOUNT : DISP_E_PARAMNOTOPTIONAL;
    }
    return S_OK;
}

HRESULT ReadExpression(const DISPPARAMS& params, const VARIANT& argument, UINT* argumentError,
                       ExpressionArgument& expression) {
    HRESULT hr = expression.Read(argument);
    if (hr == DISP_E_TYPEMISMATCH && argumentError != nullptr) *argumentError = ArgumentIndex(params, &argument);
    return hr;
}

HRESULT ReadIndex(const DISPPARAMS& params, const VARIANT& argument, UINT* argumentError, LONG& index) {
    VARIANT converted;
    VariantInit(&converted);
    HRESULT hr = VariantChangeTypeEx(&converted, const_cast<VARIANT*>(&argument), LOCALE_INVARIANT, 0, VT_I4);
    if (FAILED(hr)) {
        if (argumentError != nullptr) *argumentError = ArgumentIndex(params, &argument);
        // Other failures, an overflow among them, become the one type mismatch.
        return hr == E_OUTOFMEMORY ? hr : DISP_E_TYPEMISMATCH;
    }
    // A VT_I4 owns no memory, so converted needs no VariantClear.
    index = V_I4(&converted);
    return S_OK;
}

void SetDouble(VARIANT* result, double value) {
    if (result == nullptr) return;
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

// Owns value on every path: it is handed to result, or freed when no result is wanted.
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
