// The checks and conversions every call of the module's dispatch interfaces
// shares, made in the order IEVAL has always made them, so that a wrong call
// gets the same standard error from every interface.
#pragma once

#include <windows.h>
#include <ole2.h>

#include <span>

#include "argument.h"

namespace mintor {

// A member's name in lower case, and its dispatch id.
struct DispatchName {
    const wchar_t* lower;
    DISPID id;
};

// GetIDsOfNames over a table: names[0] is looked up in any letter case, as
// script languages pass names as the script spells them. No member takes
// named arguments, so any further name is unknown.
HRESULT FindDispatchIds(std::span<const DispatchName> table, REFIID riid, LPOLESTR* names, UINT count, DISPID* ids);

// A method call, or a property read: scripts call a method whose result
// they use with both flags set.
inline bool IsCallOrGet(WORD flags) { return (flags & (DISPATCH_METHOD | DISPATCH_PROPERTYGET)) != 0; }

// The arguments of a call: E_INVALIDARG without DISPPARAMS,
// DISP_E_NONAMEDARGS for named ones, DISP_E_BADPARAMCOUNT unless there are
// exactly count.
HRESULT CheckArgumentCount(const DISPPARAMS* params, UINT count);

// A call's one argument, the expression, after CheckArgumentCount;
// DISP_E_TYPEMISMATCH (argumentError 0) when it cannot become a string.
HRESULT ReadExpression(const DISPPARAMS& params, UINT* argumentError, ExpressionArgument& expression);

// A call's one argument as a 32-bit integer; DISP_E_TYPEMISMATCH
// (argumentError 0) when it cannot become one.
HRESULT ReadIndex(const DISPPARAMS& params, UINT* argumentError, LONG& index);

// Results, written only when the caller asked for one.
void SetDouble(VARIANT* result, double value);
void SetLong(VARIANT* result, LONG value);
void SetBool(VARIANT* result, bool value);
// Takes the string; E_OUTOFMEMORY, and nothing written, when it is null.
HRESULT SetString(VARIANT* result, BSTR value);

}  // namespace mintor
