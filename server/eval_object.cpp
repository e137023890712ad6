#include "eval_object.h"

#include <new>

#include "dispatch_call.h"
#include "eval_columns.h"
#include "evaluator_methods.h"
#include "module_lock.h"
#include "server_ids.h"
#include "type_library.h"

namespace mintor {
namespace {
constexpr const wchar_t* LineParameters[] = {L"sexpression"};
constexpr const wchar_t* ColumnsParameters[] = {L"sformula", L"vnames", L"vvalues", L"vsetup"};
constexpr DispatchName Names[] = {{L"eval", DispidEval, LineParameters},
                                  {L"evaltext", DispidEvalText, LineParameters},
                                  {L"evalstrict", DispidEvalStrict, LineParameters},
                                  {L"evaluate", DispidEvaluate, LineParameters},
                                  {L"evalcolumns", DispidEvalColumns, ColumnsParameters}};
}  // namespace

EVAL::EVAL() { LockModule(); }

EVAL::~EVAL() { UnlockModule(); }

HRESULT EVAL::Create(REFIID riid, void** object) {
    EVAL* eval = new (std::nothrow) EVAL;
    if (eval == nullptr) return E_OUTOFMEMORY;
    HRESULT hr = eval->QueryInterface(riid, object);
    eval->Release();
    return hr;
}

HRESULT STDMETHODCALLTYPE EVAL::QueryInterface(REFIID riid, void** object) {
    if (object == nullptr) return E_POINTER;
    *object = nullptr;
    if (riid == IID_IUnknown || riid == IID_IDispatch || riid == IID_IEvaluator)
        *object = static_cast<IDispatch*>(this);
    else if (riid == IID_IEVAL)
        *object = static_cast<IDispatch*>(&m_classic);
    else
        return E_NOINTERFACE;
    AddRef();
    return S_OK;
}

ULONG STDMETHODCALLTYPE EVAL::AddRef() { return static_cast<ULONG>(InterlockedIncrement(&m_nReferences)); }

ULONG STDMETHODCALLTYPE EVAL::Release() {
    LONG left = InterlockedDecrement(&m_nReferences);
    if (left == 0) delete this;
    return static_cast<ULONG>(left);
}

HRESULT STDMETHODCALLTYPE EVAL::GetTypeInfoCount(UINT* count) { return AnswerTypeInfoCount(count); }

HRESULT STDMETHODCALLTYPE EVAL::GetTypeInfo(UINT index, LCID, ITypeInfo** info) {
    return AnswerTypeInfo(index, IID_IEvaluator, info);
}

HRESULT STDMETHODCALLTYPE EVAL::GetIDsOfNames(REFIID riid, LPOLESTR* names, UINT count, LCID, DISPID* ids) {
    return FindDispatchIds(Names, riid, names, count, ids);
}

HRESULT STDMETHODCALLTYPE EVAL::Invoke(DISPID id, REFIID riid, LCID, WORD flags, DISPPARAMS* params,
                                       VARIANT* result, EXCEPINFO* exception, UINT* argumentError) {
    if (riid != IID_NULL) return DISP_E_UNKNOWNINTERFACE;
    if (id < DispidEval || id > DispidEvalColumns || !IsCallOrGet(flags)) return DISP_E_MEMBERNOTFOUND;
    if (id == DispidEvalColumns) return CallEvalColumns(params, result, exception, argumentError);
    const VARIANT* line = nullptr;
    HRESULT hr = BindArguments(params, {1, 1}, &line, argumentError);
    if (FAILED(hr)) return hr;
    ExpressionArgument expression;
    hr = ReadExpression(*params, *line, argumentError, expression);
    if (id == DispidEval && EvalTakesAsZero(hr, expression)) {
        SetDouble(result, 0.0);
        return S_OK;
    }
    if (FAILED(hr)) return hr;
    switch (id) {
        case DispidEval:
            return CallEval(expression.Text(), result);
        case DispidEvalText:
            return CallEvalText(expression.Text(), result);
        case DispidEvalStrict:
            return CallEvalStrict(expression.Text(), result, exception);
        default:
            return CallEvaluate(expression.Text(), result);
    }
}

}  // namespace mintor
