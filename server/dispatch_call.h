// The checks and conversions every call of the module's dispatch interfaces
// shares, made in the order IEVAL has always made them, so that a wrong call
// gets the same standard error from every interface.
#pragma once

#include <windows.h>
#include <ole2.h>

#include <span>

#include "argument.h"

namespace mintor {

// A member's name and its parameters' names, in lower case, and its
// dispatch id. A parameter's dispatch id, for named arguments, is its
// place among the member's parameters, from 0.
struct DispatchName {
    const wchar_t* lower;
    DISPID id;
    std::span<const wchar_t* const> parameters = {};
};

// GetIDsOfNames over a table: names[0] is the member, any further names
// are its parameters, each looked up in any letter case, as script
// languages pass names as the script spells them. An unknown name gets
// DISPID_UNKNOWN and the call DISP_E_UNKNOWNNAME.
HRESULT FindDispatchIds(std::span<const DispatchName> table, REFIID riid, LPOLESTR* names, UINT count, DISPID* ids);

// A method call, or a property read: scripts call a method whose result
// they use with both flags set.
inline bool IsCallOrGet(WORD flags) { return (flags & (DISPATCH_METHOD | DISPATCH_PROPERTYGET)) != 0; }

// The parameters of a member: how many there are, the first required ones
// of them.
struct ParameterCount {
    UINT total;
    UINT required;
};

// The arguments of a call put in the order of the member's parameters:
// bound[i] is the i-th parameter's argument, given by place or named by
// its dispatch id, or null for an optional parameter left out (also when
// the caller passed the "missing" marker, VT_ERROR DISP_E_PARAMNOTFOUND,
// in its place). E_INVALIDARG without DISPPARAMS; DISP_E_PARAMNOTFOUND
// (argumentError the named argument's index) for a name that is no
// parameter's, or one already given; DISP_E_BADPARAMCOUNT for too many
// arguments, or for too few when none is named; DISP_E_PARAMNOTOPTIONAL
// for a required parameter left out among named ones.
HRESULT BindArguments(const DISPPARAMS* params, ParameterCount count, const VARIANT** bound, UINT* argumentError);

// Where an argument is in the caller's DISPPARAMS, as argumentError gives
// it back.
inline UINT ArgumentIndex(const DISPPARAMS& params, const VARIANT* argument) {
    return static_cast<UINT>(argument - params.rgvarg);
}

// A line argument; DISP_E_TYPEMISMATCH (argumentError its index) when it
// cannot become a string or is no line.
HRESULT ReadExpression(const DISPPARAMS& params, const VARIANT& argument, UINT* argumentError,
                       ExpressionArgument& expression);

// Eval answers an argument that is no line (a date, an object, an array)
// with 0, as it answers a line that fails, without a call into the engine,
// where the other methods raise DISP_E_TYPEMISMATCH: whether hr,
// ReadExpression's, is that case.
inline bool EvalTakesAsZero(HRESULT hr, const ExpressionArgument& expression) {
    return hr == DISP_E_TYPEMISMATCH && expression.NotALine();
}

// An argument as a 32-bit integer; DISP_E_TYPEMISMATCH (argumentError its
// index) when it cannot become one.
HRESULT ReadIndex(const DISPPARAMS& params, const VARIANT& argument, UINT* argumentError, LONG& index);

// Results, written only when the caller asked for one.
void SetDouble(VARIANT* result, double value);
void SetLong(VARIANT* result, LONG value);
void SetBool(VARIANT* result, bool value);
// Takes the string; E_OUTOFMEMORY, and nothing written, when it is null.
HRESULT SetString(VARIANT* result, BSTR value);

}  // namespace mintor
