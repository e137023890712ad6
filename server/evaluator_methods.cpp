/*
 * Runs one expression on the engine for each call and packs the answer into the caller's VARIANT.
 * A failed HRESULT from the engine call is returned before result is touched. A line that itself
 * failed is a separate matter, carried in the outcome, and CallEvalStrict alone turns it into an
 * error.
 */
#include "evaluator_methods.h"

#include <utility>

#include "dispatch_call.h"
#include "engine_entry.h"
#include "eval_result.h"
#include "widen.h"

namespace mintor {
namespace {
constexpr wchar_t ErrorSource[] = L"Mintor";

// The exception of a failed line; the strings belong to the caller, who
// frees them. Without room for it the call still fails the same way.
HRESULT RaiseLineError(const std::string& message, EXCEPINFO* exception) {
    if (exception == nullptr) return DISP_E_EXCEPTION;
    *exception = EXCEPINFO{};
    exception->bstrSource = SysAllocString(ErrorSource);
    exception->bstrDescription = AllocWidenedString(message);
    exception->scode = LineFailedCode;
    // SysFreeString ignores null, so both strings are freed without asking which one is missing,
    // and the structure is cleared so that the caller does not free them again.
    if (exception->bstrSource == nullptr || exception->bstrDescription == nullptr) {
        SysFreeString(exception->bstrSource);
        SysFreeString(exception->bstrDescription);
        *exception = EXCEPINFO{};
        return E_OUTOFMEMORY;
    }
    return DISP_E_EXCEPTION;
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
    // Tested before SetDouble, so a failed line leaves result as it was.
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
    // The caller wants no value, so the one reference is dropped, which destroys the report; the
    // line has been evaluated all the same.
    if (result == nullptr) {
        report->Release();
        return S_OK;
    }
    // Create's reference passes to the VARIANT, so there is no AddRef or Release here.
    V_VT(result) = VT_DISPATCH;
    V_DISPATCH(result) = report;
    return S_OK;
}

}  // namespace mintor
