/*
 * Fills an EXCEPINFO with newly allocated strings that pass to the receiver of the exception.
 */
#include "raise.h"

namespace mintor {
namespace {
constexpr wchar_t ErrorSource[] = L"Mintor";
}  // namespace

HRESULT RaiseError(EXCEPINFO* exception, HRESULT code, std::wstring_view description) {
    if (exception == nullptr) return DISP_E_EXCEPTION;
    *exception = EXCEPINFO{};
    exception->bstrSource = SysAllocString(ErrorSource);
    exception->bstrDescription = SysAllocStringLen(description.data(), static_cast<UINT>(description.size()));
    exception->scode = code;
    // SysFreeString accepts null, so one path covers either string failing. Clearing the structure
    // afterwards keeps freed pointers from the caller.
    if (exception->bstrSource == nullptr || exception->bstrDescription == nullptr) {
        SysFreeString(exception->bstrSource);
        SysFreeString(exception->bstrDescription);
        *exception = EXCEPINFO{};
        return E_OUTOFMEMORY;
    }
    return DISP_E_EXCEPTION;
}

}  // namespace mintor
