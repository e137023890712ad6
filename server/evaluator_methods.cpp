/*
 * Evaluates one expression on the engine and turns the outcome into an Automation result, in four
 * forms: a number, a text, a number or a raised error, and a report object. Each function first
 * returns any failure of the evaluation call itself, before it touches the result. The flags given
 * to EvaluateOnEngine name the parts of the outcome that the function goes on to use.
 */
#include "evaluator_methods.h"

#include <new>
#include <utility>

#include "dispatch_call.h"
#include "engine_entry.h"
#include "eval_result.h"
#include "raise.h"
#include "widen.h"

namespace mintor {
namespace {
// The exception of a failed line.
HRESULT RaiseLineError(const std::string& message, EXCEPINFO* exception) {
    // Widening the message can run out of memory, and a C++ exception must not cross the COM
    // boundary to the client.
    try {
        return RaiseError(exception, LineFailedCode, WidenFromWindows1252(message));
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
}
}  // namespace

HRESULT CallEval(std::wstring_view expression, VARIANT* result) {
    double value = 0.0;
    HRESULT hr = EvaluateOnEngine(expression, value);
    if (FAILED(hr)) return hr;
    SetDouble(result, value);
    return S_OK;
}

HRESULT CallEvalText(std::wstring_view expression, VARIANT* result) {
    LineOutcome outcome;
    HRESULT hr = EvaluateOnEngine(expression, OutcomeText, outcome);
    if (FAILED(hr)) return hr;
    return SetString(result, AllocWidenedString(outcome.text));
}

HRESULT CallEvalStrict(std::wstring_view expression, VARIANT* result, EXCEPINFO* exception) {
    LineOutcome outcome;
    HRESULT hr = EvaluateOnEngine(expression, OutcomeMessage, outcome);
    if (FAILED(hr)) return hr;
    if (outcome.failed) return RaiseLineError(outcome.message, exception);
    SetDouble(result, outcome.value);
    return S_OK;
}

HRESULT CallEvaluate(std::wstring_view expression, VARIANT* result) {
    LineOutcome outcome;
    HRESULT hr = EvaluateOnEngine(expression, OutcomeText | OutcomeMessage | OutcomeNotes, outcome);
    if (FAILED(hr)) return hr;
    IDispatch* report = nullptr;
    hr = EvalResult::Create(std::move(outcome), &report);
    if (FAILED(hr)) return hr;
    // With nowhere to put the report, its only reference is dropped here, which destroys it.
    // Otherwise that reference moves into the VARIANT, and whoever clears the VARIANT releases it.
    if (result == nullptr) {
        report->Release();
        return S_OK;
    }
    V_VT(result) = VT_DISPATCH;
    V_DISPATCH(result) = report;
    return S_OK;
}

}  // namespace mintor
