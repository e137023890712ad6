#include "eval_object.h"

#include <new>
#include <string>
#include <utility>

#include "engine_entry.h"
#include "eval_columns.h"
#include "eval_result.h"
#include "hot_path.h"
#include "module.h"
#include "server_ids.h"

namespace mintor {
namespace {
// The exception of a failed line.
HRESULT RaiseLineError(const std::string& message, EXCEPINFO* exception) {
    try {
        return RaiseError(exception, LineFailedCode, WidenFromWindows1252(message));
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
}

// The result text read as a decimal number (VT_R8); never an error for
// what the line says, nor for an argument that is no line. Nearly every
// client call is this one: it is made part of each Invoke that reaches it,
// so that no frame of its own stands between Invoke and the engine.
[[MINTOR_INLINE_STEP]] inline HRESULT CallEval(const EVAL&, const DispatchCall& call) {
    ExpressionArgument expression;
    HRESULT hr = ReadExpression(call, 0, expression);
    if (EvalTakesAsZero(hr, expression)) {
        SetDouble(call.result, 0.0);
        return S_OK;
    }
    if (FAILED(hr)) return hr;
    double value = 0.0;
    hr = EvaluateOnEngine(expression.Text().data(), expression.Text().size(), value);
    if (FAILED(hr)) return hr;
    SetDouble(call.result, value);
    return S_OK;
}

// The line the call's first argument gives, evaluated, with the parts of
// its outcome asked for (OutcomeParts).
HRESULT EvaluateLineArgument(const DispatchCall& call, unsigned parts, LineOutcome& outcome) {
    ExpressionArgument expression;
    HRESULT hr = ReadExpression(call, 0, expression);
    if (FAILED(hr)) return hr;
    return EvaluateOnEngine(expression.Text().data(), expression.Text().size(), parts, outcome);
}

// The result text itself (VT_BSTR): HEX, BIN and CHR output, listings,
// messages.
HRESULT CallEvalText(const EVAL&, const DispatchCall& call) {
    LineOutcome outcome;
    HRESULT hr = EvaluateLineArgument(call, OutcomeText, outcome);
    if (FAILED(hr)) return hr;
    return SetString(call.result, AllocWidenedString(outcome.text));
}

// As Eval, but a line whose last statement failed raises DISP_E_EXCEPTION
// with the source "Mintor", the engine's message as the description and
// LineFailedCode, and gives no result.
HRESULT CallEvalStrict(const EVAL&, const DispatchCall& call) {
    LineOutcome outcome;
    HRESULT hr = EvaluateLineArgument(call, OutcomeMessage, outcome);
    if (FAILED(hr)) return hr;
    if (outcome.failed) return RaiseLineError(outcome.message, call.exception);
    SetDouble(call.result, outcome.value);
    return S_OK;
}

// A new IEvalResult (VT_DISPATCH) holding the line's value, text, failed
// flag, message and notes.
HRESULT CallEvaluate(const EVAL&, const DispatchCall& call) {
    LineOutcome outcome;
    HRESULT hr = EvaluateLineArgument(call, OutcomeText | OutcomeMessage | OutcomeNotes, outcome);
    if (FAILED(hr)) return hr;
    IDispatch* report = nullptr;
    hr = EvalResult::Create(std::move(outcome), &report);
    if (FAILED(hr)) return hr;
    SetDispatch(call.result, report);
    return S_OK;
}

HRESULT CallColumns(const EVAL&, const DispatchCall& call) { return CallEvalColumns(call); }

constexpr DispatchParameter LineParameters[] = {{L"sExpression", VT_BSTR}};

constexpr DispatchMember<EVAL> Evaluator[] = {
    {L"Eval", 1, INVOKE_FUNC, VT_R8, LineParameters, 1, CallEval},
    {L"EvalText", 2, INVOKE_FUNC, VT_BSTR, LineParameters, 1, CallEvalText},
    {L"EvalStrict", 3, INVOKE_FUNC, VT_R8, LineParameters, 1, CallEvalStrict},
    {L"Evaluate", 4, INVOKE_FUNC, VT_DISPATCH, LineParameters, 1, CallEvaluate},
    {L"EvalColumns", 5, INVOKE_FUNC, VT_VARIANT, EvalColumnsParameters, ColumnsRequired, CallColumns},
};
// IEVAL's Eval is IEvaluator's.
constexpr DispatchMember<EVAL> Classic[] = {Evaluator[0]};

static_assert(IsWellFormed<EVAL>(Evaluator) && IsWellFormed<EVAL>(Classic));
}  // namespace

std::span<const DispatchMember<EVAL>> EvaluatorMembers() { return Evaluator; }
std::span<const DispatchMember<EVAL>> ClassicMembers() { return Classic; }

// ---- IEVAL ------------------------------------------------------------------

HRESULT STDMETHODCALLTYPE ClassicEval::QueryInterface(REFIID riid, void** object) {
    return m_owner.QueryInterface(riid, object);
}

ULONG STDMETHODCALLTYPE ClassicEval::AddRef() { return m_owner.AddRef(); }

ULONG STDMETHODCALLTYPE ClassicEval::Release() { return m_owner.Release(); }

HRESULT STDMETHODCALLTYPE ClassicEval::Invoke(DISPID id, REFIID riid, LCID, WORD flags, DISPPARAMS* params,
                                              VARIANT* result, EXCEPINFO*, UINT* argumentError) {
    // IEVAL has never raised an exception of its own.
    return InvokeMember<Classic>(m_owner, id, riid, flags, params, result, nullptr, argumentError);
}

// ---- EVAL, IEvaluator -----------------------------------------------------

EVAL::EVAL() { LockModule(); }

EVAL::~EVAL() { UnlockModule(); }

HRESULT EVAL::Create(REFIID riid, void** object) {
    EVAL* eval = new (std::nothrow) EVAL;
    if (eval == nullptr) return E_OUTOFMEMORY;
    HRESULT hr = eval->QueryInterface(riid, object);
    // Gives back the creation reference, so the count has to start at 1. It goes 1, 2, 1 on
    // success; for an unsupported interface it goes 1, 0 and the object is deleted.
    eval->Release();
    return hr;
}

HRESULT STDMETHODCALLTYPE EVAL::QueryInterface(REFIID riid, void** object) {
    if (object == nullptr) return E_POINTER;
    *object = nullptr;
    if (riid == IID_IUnknown || riid == IID_IDispatch || riid == IID_IEvaluator)
        *object = static_cast<IDispatch*>(this);
    else if (riid == IID_IEVAL) *object = static_cast<IDispatch*>(&m_classic);
    else return E_NOINTERFACE;
    AddRef();
    return S_OK;
}

ULONG STDMETHODCALLTYPE EVAL::AddRef() { return static_cast<ULONG>(InterlockedIncrement(&m_nReferences)); }

ULONG STDMETHODCALLTYPE EVAL::Release() {
    LONG left = InterlockedDecrement(&m_nReferences);
    if (left == 0) delete this;
    // Uses the local copy, because the members are gone after delete.
    return static_cast<ULONG>(left);
}

HRESULT STDMETHODCALLTYPE EVAL::Invoke(DISPID id, REFIID riid, LCID, WORD flags, DISPPARAMS* params, VARIANT* result,
                                       EXCEPINFO* exception, UINT* argumentError) {
    return InvokeMember<Evaluator>(*this, id, riid, flags, params, result, exception, argumentError);
}

}  // namespace mintor
