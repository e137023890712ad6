/*
 * Does the work that automation methods share around a call. For names, CheckIdsOfNames validates
 * the request and presets the ids, and FindParameterIds then fills in those of the parameters. For
 * a call, BindArguments puts the caller's reversed and named arguments into parameter order, and
 * ReadExpression and ReadIndex convert them, reporting the caller's own index when one does not
 * fit. The Set functions write the result, and RaiseError fills the exception record.
 */
#include "dispatch.h"

#include <cstring>

namespace mintor {
namespace {
wchar_t LowerAscii(wchar_t c) { return c >= L'A' && c <= L'Z' ? static_cast<wchar_t>(c - L'A' + L'a') : c; }

// Automation marks an optional argument that was left out with this error value, not by an empty
// variant.
bool IsMissingMarker(const VARIANT& argument) {
    return V_VT(&argument) == VT_ERROR && V_ERROR(&argument) == DISP_E_PARAMNOTFOUND;
}

// Where an argument is in the caller's DISPPARAMS, as argumentError gives
// it back.
void ReportArgument(const DispatchCall& call, UINT place) {
    // The pointer's distance from rgvarg is the index the caller knows. With three arguments given
    // by place, place 0 is rgvarg[2], so 2 is reported. The place must be bound, not null.
    if (call.argumentError != nullptr)
        *call.argumentError = static_cast<UINT>(call.arguments[place] - call.params.rgvarg);
}

// A string's length in bytes is the 32-bit count in front of its first
// character, which SysStringLen reads and halves; reading it here saves a
// call into the system's module on every call. A null string is empty.
std::wstring_view ViewOf(BSTR text) {
    if (text == nullptr) return {};
    UINT bytes;
    std::memcpy(&bytes, reinterpret_cast<const char*>(text) - sizeof bytes, sizeof bytes);
    return {text, bytes / sizeof(OLECHAR)};
}

// A date, an object or an array, or a reference to one.
bool IsNotALine(VARTYPE type) {
    if (type & VT_ARRAY) return true;
    const VARTYPE base = type & VT_TYPEMASK;
    return base == VT_DATE || base == VT_DISPATCH || base == VT_UNKNOWN;
}

constexpr wchar_t ErrorSource[] = L"Mintor";
}  // namespace

bool EqualsIgnoringAsciiCase(const wchar_t* text, const wchar_t* word) {
    if (text == nullptr) return false;
    for (; *word != L'\0'; ++text, ++word) {
        // A text shorter than the word stops here too, as its closing NUL differs from the word's
        // next character.
        if (LowerAscii(*text) != LowerAscii(*word)) return false;
    }
    return *text == L'\0';
}

HRESULT CheckIdsOfNames(REFIID riid, LPOLESTR* names, UINT count, DISPID* ids) {
    if (riid != IID_NULL) return DISP_E_UNKNOWNINTERFACE;
    if (count == 0) return S_OK;
    if (names == nullptr || ids == nullptr) return E_POINTER;
    // FindParameterIds relies on this preset: an id still unknown after its search means the name
    // matched nothing.
    for (UINT i = 0; i < count; ++i) ids[i] = DISPID_UNKNOWN;
    return S_OK;
}

HRESULT FindParameterIds(std::span<const DispatchParameter> parameters, LPOLESTR* names, UINT count, DISPID* ids) {
    bool known = true;
    // names[0] is the method's own name, so parameters start at 1. A parameter's id is its place
    // in the list, which BindArguments uses as an index.
    for (UINT i = 1; i < count; ++i) {
        for (std::size_t place = 0; place < parameters.size(); ++place) {
            if (!EqualsIgnoringAsciiCase(names[i], parameters[place].name)) continue;
            ids[i] = static_cast<DISPID>(place);
            break;
        }
        known = known && ids[i] != DISPID_UNKNOWN;
    }
    return known ? S_OK : DISP_E_UNKNOWNNAME;
}

HRESULT BindArguments(const DISPPARAMS* params, ParameterCount count, const VARIANT** bound, UINT* argumentError) {
    if (params == nullptr) return E_INVALIDARG;
    const UINT named = params->cNamedArgs;
    if (named > params->cArgs || (named != 0 && params->rgdispidNamedArgs == nullptr)) return E_INVALIDARG;
    const UINT byPlace = params->cArgs - named;
    if (byPlace > count.total) return DISP_E_BADPARAMCOUNT;
    for (UINT i = 0; i < count.total; ++i) bound[i] = nullptr;
    // The arguments come last first: the first by place is the last one.
    for (UINT i = 0; i < byPlace; ++i) bound[i] = &params->rgvarg[params->cArgs - 1 - i];
    // Named arguments fill the front of rgvarg, in the same order as their ids. A negative id, one
    // past the last parameter, or one already bound is refused.
    for (UINT j = 0; j < named; ++j) {
        const DISPID id = params->rgdispidNamedArgs[j];
        if (id < 0 || static_cast<UINT>(id) >= count.total || bound[id] != nullptr) {
            if (argumentError != nullptr) *argumentError = j;
            return DISP_E_PARAMNOTFOUND;
        }
        bound[id] = &params->rgvarg[j];
    }
    for (UINT i = 0; i < count.total; ++i) {
        // Only an optional parameter's marker becomes null, the sign that it was left out. With
        // one required of two, a marker in place 1 is dropped, while one in place 0 stays bound.
        if (i >= count.required && bound[i] != nullptr && IsMissingMarker(*bound[i])) bound[i] = nullptr;
        if (i < count.required && bound[i] == nullptr)
            return named == 0 ? DISP_E_BADPARAMCOUNT : DISP_E_PARAMNOTOPTIONAL;
    }
    return S_OK;
}

// On the string paths m_sText points into the caller's string, so the argument must outlive every
// use of Text().
HRESULT ExpressionArgument::Read(const VARIANT& argument) {
    const VARIANT* value = &argument;
    // Script engines pass their variables by reference.
    if (V_VT(value) == (VT_BYREF | VT_VARIANT)) {
        value = V_VARIANTREF(value);
        if (value == nullptr) return DISP_E_TYPEMISMATCH;
    }
    if (V_VT(value) == VT_BSTR) {
        m_sText = ViewOf(V_BSTR(value));
        return S_OK;
    }
    if (V_VT(value) == (VT_BYREF | VT_BSTR)) {
        if (V_BSTRREF(value) == nullptr) return DISP_E_TYPEMISMATCH;
        m_sText = ViewOf(*V_BSTRREF(value));
        return S_OK;
    }
    if (IsNotALine(V_VT(value))) {
        m_bNotALine = true;
        return DISP_E_TYPEMISMATCH;
    }
    // The converted string belongs to m_converted, which the destructor clears, so the view lasts
    // as long as this object.
    HRESULT hr = VariantChangeTypeEx(&m_converted, const_cast<VARIANT*>(value), LOCALE_INVARIANT, 0, VT_BSTR);
    if (hr == E_OUTOFMEMORY) return hr;
    if (FAILED(hr)) return DISP_E_TYPEMISMATCH;
    m_sText = ViewOf(V_BSTR(&m_converted));
    return S_OK;
}

HRESULT ReadExpression(const DispatchCall& call, UINT place, ExpressionArgument& expression) {
    HRESULT hr = expression.Read(*call.arguments[place]);
    // Running out of memory is not the argument's doing, so only a mismatch reports its index.
    if (hr == DISP_E_TYPEMISMATCH) ReportArgument(call, place);
    return hr;
}

HRESULT ReadIndex(const DispatchCall& call, UINT place, LONG& index) {
    VARIANT converted;
    VariantInit(&converted);
    HRESULT hr =
        VariantChangeTypeEx(&converted, const_cast<VARIANT*>(call.arguments[place]), LOCALE_INVARIANT, 0, VT_I4);
    if (FAILED(hr)) {
        ReportArgument(call, place);
        // Other failures, a number too large for a LONG among them, reach the caller as a type
        // mismatch.
        return hr == E_OUTOFMEMORY ? hr : DISP_E_TYPEMISMATCH;
    }
    index = V_I4(&converted);
    return S_OK;
}

void SetDouble(VARIANT* result, double value) {
    if (result == nullptr) return;
    // The old content of result is overwritten without being cleared, here and in the other Set
    // functions, so it must own nothing.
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

// Takes ownership of value: it passes to result, or is freed when the caller wants none. A null
// value is taken as a failed allocation, so a call that allocates can be passed straight in.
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

void SetDispatch(VARIANT* result, IDispatch* value) {
    if (result == nullptr) {
        // The caller's reference is handed over, so without a result to hold it, it must be
        // released here. The value must not be null.
        value->Release();
        return;
    }
    V_VT(result) = VT_DISPATCH;
    V_DISPATCH(result) = value;
}

HRESULT RaiseError(EXCEPINFO* exception, HRESULT code, std::wstring_view description) {
    if (exception == nullptr) return DISP_E_EXCEPTION;
    *exception = EXCEPINFO{};
    exception->bstrSource = SysAllocString(ErrorSource);
    exception->bstrDescription = SysAllocStringLen(description.data(), static_cast<UINT>(description.size()));
    exception->scode = code;
    // Either allocation may have failed alone. SysFreeString accepts null, so both are freed and
    // the record is emptied, leaving the caller no dangling pointers.
    if (exception->bstrSource == nullptr || exception->bstrDescription == nullptr) {
        SysFreeString(exception->bstrSource);
        SysFreeString(exception->bstrDescription);
        *exception = EXCEPINFO{};
        return E_OUTOFMEMORY;
    }
    return DISP_E_EXCEPTION;
}

}  // namespace mintor
