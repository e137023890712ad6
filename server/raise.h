// The automation error a method raises with a message of its own: the
// caller gets DISP_E_EXCEPTION and, in EXCEPINFO, the source "Mintor", the
// message as the description and the error's code.
#pragma once

#include <windows.h>
#include <ole2.h>

#include <string_view>

namespace mintor {

// DISP_E_EXCEPTION, or E_OUTOFMEMORY when the strings cannot be made.
// Without room for the exception the call still fails the same way.
HRESULT RaiseError(EXCEPINFO* exception, HRESULT code, std::wstring_view description);

}  // namespace mintor
