#include "argument.h"

#include <cstring>

namespace mintor {
namespace {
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
}  // namespace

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
    HRESULT hr = VariantChangeTypeEx(&m_converted, const_cast<VARIANT*>(value), LOCALE_INVARIANT, 0, VT_BSTR);
    if (hr == E_OUTOFMEMORY) return hr;
    if (FAILED(hr)) return DISP_E_TYPEMISMATCH;
    m_sText = ViewOf(V_BSTR(&m_converted));
    return S_OK;
}

}  // namespace mintor
