/*
 * Answers IDispatch for the one method Eval on behalf of the object that owns this part. Identity
 * and lifetime go to the owner; names, type information and calls are handled here with the shared
 * dispatch helpers. Invoke binds the single argument, reads it as text and hands that text to
 * CallEval.
 */
#include "classic_eval.h"

#include "dispatch_call.h"
#include "evaluator_methods.h"
#include "server_ids.h"
#include "type_library.h"

namespace mintor {
namespace {
constexpr const wchar_t* EvalParameters[] = {L"sexpression"};
constexpr DispatchName Names[] = {{L"eval", DispidEval, EvalParameters}};
}  // namespace

HRESULT STDMETHODCALLTYPE ClassicEval::QueryInterface(REFIID riid, void** object) {
    return m_owner.QueryInterface(riid, object);
}

ULONG STDMETHODCALLTYPE ClassicEval::AddRef() { return m_owner.AddRef(); }

ULONG STDMETHODCALLTYPE ClassicEval::Release() { return m_owner.Release(); }

HRESULT STDMETHODCALLTYPE ClassicEval::GetTypeInfoCount(UINT* count) { return AnswerTypeInfoCount(count); }

HRESULT STDMETHODCALLTYPE ClassicEval::GetTypeInfo(UINT index, LCID, ITypeInfo** info) {
    return AnswerTypeInfo(index, IID_IEVAL, info);
}

HRESULT STDMETHODCALLTYPE ClassicEval::GetIDsOfNames(REFIID riid, LPOLESTR* names, UINT count, LCID, DISPID* ids) {
    return FindDispatchIds(Names, riid, names, count, ids);
}

HRESULT STDMETHODCALLTYPE ClassicEval::Invoke(DISPID id, REFIID riid, LCID, WORD flags, DISPPARAMS* params,
                                              VARIANT* result, EXCEPINFO*, UINT* argumentError) {
    if (riid != IID_NULL) return DISP_E_UNKNOWNINTERFACE;
    if (id != DispidEval || !IsCallOrGet(flags)) return DISP_E_MEMBERNOTFOUND;
    const VARIANT* line = nullptr;
    HRESULT hr = BindArguments(params, {1, 1}, &line, argumentError);
    if (FAILED(hr)) return hr;
    // Text() is a view into the caller's string or into this object's converted value, so
    // expression must live until CallEval returns.
    ExpressionArgument expression;
    hr = ReadExpression(*params, *line, argumentError, expression);
    // Tested before FAILED(hr), because a failed read that this accepts must still end in S_OK
    // with 0.0.
    if (EvalTakesAsZero(hr, expression)) {
        SetDouble(result, 0.0);
        return S_OK;
    }
    if (FAILED(hr)) return hr;
    return CallEval(expression.Text(), result);
}

}  // namespace mintor
