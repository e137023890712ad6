// What the module's dispatch interfaces share. Each interface is one table
// of its members: name, dispatch id, kind, types, parameters and the
// handler that does the member's work. GetIDsOfNames and Invoke read it,
// and the type library's test compares it with the library, so a member
// exists in one place. The checks and conversions of a call are made in
// the order IEVAL has always made them, so that a wrong call gets the same
// standard error from every interface.
#pragma once

#include <windows.h>
#include <ole2.h>

#include <cstddef>
#include <iterator>
#include <span>
#include <string_view>
#include <utility>

#include "module.h"

namespace mintor {

struct DispatchParameter {
    const wchar_t* name;  // as the type library spells it
    VARTYPE type;
};

// The most parameters any member has.
inline constexpr UINT MaxParameters = 4;

// One call of a member, its arguments in the order of the member's
// parameters: arguments[i] is the i-th parameter's, given by place or named
// by its dispatch id (its place, from 0), or null for an optional parameter
// left out. result, exception and argumentError are the caller's, any of
// them null.
struct DispatchCall {
    const DISPPARAMS& params;
    const VARIANT* const* arguments;
    VARIANT* result;
    EXCEPINFO* exception;
    UINT* argumentError;
};

// A member of an interface implemented by Object; the handler is called
// with the object once the call's arguments are bound.
template <typename Object>
struct DispatchMember {
    using Handler = HRESULT (*)(const Object& object, const DispatchCall& call);

    const wchar_t* name;  // as the type library spells it; looked up in any letter case
    DISPID id;
    INVOKEKIND kind;  // INVOKE_FUNC, or INVOKE_PROPERTYGET for a read-only property
    VARTYPE result;   // VT_DISPATCH for an interface of the library
    std::span<const DispatchParameter> parameters;
    UINT required;  // the first ones; those after them are optional Variants
    Handler handler;
};

// Whether text equals word in any ASCII letter case: member and parameter
// names, and command words, are ASCII, so no locale's case rules take part.
bool EqualsIgnoringAsciiCase(const wchar_t* text, const wchar_t* word);

// A table whose ids and names are each given once, whose handlers are all
// there, and whose members fit the bound arguments' room: checked when the
// module is compiled.
template <typename Object>
consteval bool IsWellFormed(std::span<const DispatchMember<Object>> table) {
    for (std::size_t i = 0; i < table.size(); ++i) {
        const DispatchMember<Object>& member = table[i];
        if (member.handler == nullptr || member.parameters.size() > MaxParameters ||
            member.required > member.parameters.size())
            return false;
        for (std::size_t j = 0; j < i; ++j) {
            if (table[j].id == member.id || std::wstring_view(table[j].name) == member.name) return false;
        }
    }
    return true;
}

// names[0] is a member, any further names its parameters; an unknown name
// gets DISPID_UNKNOWN and the call DISP_E_UNKNOWNNAME.
HRESULT FindParameterIds(std::span<const DispatchParameter> parameters, LPOLESTR* names, UINT count, DISPID* ids);
HRESULT CheckIdsOfNames(REFIID riid, LPOLESTR* names, UINT count, DISPID* ids);

// IDispatch::GetIDsOfNames over a table, each name looked up in any letter
// case, as script languages pass names as the script spells them.
template <typename Object>
HRESULT FindDispatchIds(std::span<const DispatchMember<Object>> table, REFIID riid, LPOLESTR* names, UINT count,
                        DISPID* ids) {
    HRESULT hr = CheckIdsOfNames(riid, names, count, ids);
    if (hr != S_OK || count == 0) return hr;
    for (const DispatchMember<Object>& member : table) {
        if (!EqualsIgnoringAsciiCase(names[0], member.name)) continue;
        ids[0] = member.id;
        return FindParameterIds(member.parameters, names, count, ids);
    }
    return DISP_E_UNKNOWNNAME;
}

// A method call, or a property read: scripts call a method whose result
// they use with both flags set.
inline bool IsCallOrGet(WORD flags) { return (flags & (DISPATCH_METHOD | DISPATCH_PROPERTYGET)) != 0; }

// The parameters of a member: how many there are, the first required ones
// of them.
struct ParameterCount {
    UINT total;
    UINT required;
};

// The arguments of a call put in the order of the member's parameters, as
// DispatchCall has them (a "missing" marker, VT_ERROR DISP_E_PARAMNOTFOUND,
// in an optional parameter's place counts as left out). E_INVALIDARG
// without DISPPARAMS; DISP_E_PARAMNOTFOUND (argumentError the named
// argument's index) for a name that is no parameter's, or one already
// given; DISP_E_BADPARAMCOUNT for too many arguments, or for too few when
// none is named; DISP_E_PARAMNOTOPTIONAL for a required parameter left out
// among named ones.
HRESULT BindArguments(const DISPPARAMS* params, ParameterCount count, const VARIANT** bound, UINT* argumentError);

// The common call, which BindArguments binds in the plain order: every
// parameter required and given by place, none named. Tested inline, as
// nearly every call is one.
inline bool IsPlainCall(const DISPPARAMS* params, ParameterCount count) {
    return params != nullptr && params->cNamedArgs == 0 && params->cArgs == count.total &&
           count.required == count.total;
}

// The call of the member Table[Index]: its parameters and its handler are
// known when the module is compiled, so that binding the common call takes
// no loop and the handler is a direct call, which the compiler may inline.
template <const auto& Table, std::size_t Index, typename Object>
HRESULT CallMember(const Object& object, WORD flags, DISPPARAMS* params, VARIANT* result, EXCEPINFO* exception,
                   UINT* argumentError) {
    constexpr const DispatchMember<Object>& member = Table[Index];
    constexpr ParameterCount count{static_cast<UINT>(member.parameters.size()), member.required};
    if (!IsCallOrGet(flags)) return DISP_E_MEMBERNOTFOUND;
    const VARIANT* arguments[MaxParameters];
    if (IsPlainCall(params, count)) {
        for (UINT i = 0; i < count.total; ++i) arguments[i] = &params->rgvarg[count.total - 1 - i];
    } else {
        HRESULT hr = BindArguments(params, count, arguments, argumentError);
        if (FAILED(hr)) return hr;
    }
    constexpr auto handler = member.handler;
    return handler(object, DispatchCall{*params, arguments, result, exception, argumentError});
}

// IDispatch::Invoke over a table: a dispatch id the table lacks, or a
// property put, finds no member (DISP_E_MEMBERNOTFOUND); otherwise the
// member's handler runs with the arguments bound. The table is a template
// argument, so that the compiler turns its rows into a chain of compares
// or a jump table, each to its member's call.
template <const auto& Table, typename Object>
HRESULT InvokeMember(const Object& object, DISPID id, REFIID riid, WORD flags, DISPPARAMS* params, VARIANT* result,
                     EXCEPINFO* exception, UINT* argumentError) {
    if (riid != IID_NULL) return DISP_E_UNKNOWNINTERFACE;
    return [&]<std::size_t... Index>(std::index_sequence<Index...>) {
        HRESULT hr = DISP_E_MEMBERNOTFOUND;
        (void)((id == Table[Index].id &&
                (hr = CallMember<Table, Index>(object, flags, params, result, exception, argumentError), true)) ||
               ...);
        return hr;
    }
    (std::make_index_sequence<std::size(Table)>());
}

// The parts of IDispatch that every interface of the module answers from
// its table and its type information alike. Interface names them:
// TypeInterface, the IID of its type information, and DispatchTable(), its
// members; Invoke is its own, as it reads the table as a template argument
// (InvokeMember).
template <typename Interface>
struct TableDispatch : IDispatch {
    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) final { return AnswerTypeInfoCount(count); }
    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT index, LCID, ITypeInfo** info) final {
        return AnswerTypeInfo(index, Interface::TypeInterface, info);
    }
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID riid, LPOLESTR* names, UINT count, LCID, DISPID* ids) final {
        return FindDispatchIds(Interface::DispatchTable(), riid, names, count, ids);
    }
};

// The text of a line argument. A string argument, or a reference to one, is
// used in place: no copy and no conversion call on the common path. Any
// other value is coerced to a string the way automation clients expect,
// except that numbers are written with the invariant locale: the formula
// language's decimal point is always ".", whatever the user's locale says
// ("1,5" would read as 1 and 5). A date, an object or an array is no line:
// the platform would write a date as "1/3/2027", a division, and an object
// as its default property, so these are refused.
class ExpressionArgument {
public:
    // VariantInit's whole work, without the call into the system's module.
    ExpressionArgument() { V_VT(&m_converted) = VT_EMPTY; }
    ~ExpressionArgument() {
        if (V_VT(&m_converted) != VT_EMPTY) VariantClear(&m_converted);
    }
    ExpressionArgument(const ExpressionArgument&) = delete;
    ExpressionArgument& operator=(const ExpressionArgument&) = delete;

    // DISP_E_TYPEMISMATCH when the value cannot become a string, or is a
    // date, an object or an array (NotALine then tells which it was).
    HRESULT Read(const VARIANT& argument);
    std::wstring_view Text() const { return m_sText; }
    bool NotALine() const { return m_bNotALine; }

private:
    VARIANT m_converted;
    std::wstring_view m_sText;
    bool m_bNotALine = false;
};

// The call's argument at place as a line; DISP_E_TYPEMISMATCH
// (argumentError its index) when it cannot become a string or is no line.
HRESULT ReadExpression(const DispatchCall& call, UINT place, ExpressionArgument& expression);

// Eval answers an argument that is no line (a date, an object, an array)
// with 0, as it answers a line that fails, without a call into the engine,
// where the other methods raise DISP_E_TYPEMISMATCH: whether hr,
// ReadExpression's, is that case.
inline bool EvalTakesAsZero(HRESULT hr, const ExpressionArgument& expression) {
    return hr == DISP_E_TYPEMISMATCH && expression.NotALine();
}

// The call's argument at place as a 32-bit integer; DISP_E_TYPEMISMATCH
// (argumentError its index) when it cannot become one.
HRESULT ReadIndex(const DispatchCall& call, UINT place, LONG& index);

// Results, written only when the caller asked for one.
void SetDouble(VARIANT* result, double value);
void SetLong(VARIANT* result, LONG value);
void SetBool(VARIANT* result, bool value);
// Takes the string; E_OUTOFMEMORY, and nothing written, when it is null.
HRESULT SetString(VARIANT* result, BSTR value);
// Takes the object; nothing written (and the object released) when the
// caller asked for no result.
void SetDispatch(VARIANT* result, IDispatch* value);

// The automation error a method raises with a message of its own: the
// caller gets DISP_E_EXCEPTION and, in EXCEPINFO, the source "Mintor", the
// message as the description and the error's code; E_OUTOFMEMORY when the
// strings cannot be made. Without room for the exception the call still
// fails the same way.
HRESULT RaiseError(EXCEPINFO* exception, HRESULT code, std::wstring_view description);

}  // namespace mintor
