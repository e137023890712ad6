// IEvalResult: what one line gave, handed back by IEvaluator's Evaluate.
#pragma once

#include <windows.h>
#include <ole2.h>

#include <span>

#include "dispatch.h"
#include "engine_entry.h"
#include "server_ids.h"

namespace mintor {

struct EvalResult;
// IEvalResult's members, as its dispatch reads them.
std::span<const DispatchMember<EvalResult>> EvalResultMembers();

// Fixed once made, so any thread may read it at any time: it is the line's
// own report, not a view of the engine, which later lines change. It holds
// a lock on the module while it lives, as EVAL objects do, since its code
// is the module's.
struct EvalResult final : TableDispatch<EvalResult> {
    // A new object holding outcome, handed out as its IDispatch.
    static HRESULT Create(LineOutcome&& outcome, IDispatch** object);

    // IUnknown; IID_IEvalResult is answered with the dispatch interface.
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** object) override;
    ULONG STDMETHODCALLTYPE AddRef() override;
    ULONG STDMETHODCALLTYPE Release() override;

    // IDispatch over EvalResultMembers(); read-only, so a property put
    // finds no member.
    static constexpr const GUID& TypeInterface = IID_IEvalResult;
    static std::span<const DispatchMember<EvalResult>> DispatchTable() { return EvalResultMembers(); }
    HRESULT STDMETHODCALLTYPE Invoke(DISPID id, REFIID riid, LCID locale, WORD flags, DISPPARAMS* params,
                                     VARIANT* result, EXCEPINFO* exception, UINT* argumentError) override;

    const LineOutcome& Outcome() const { return m_outcome; }

private:
    explicit EvalResult(LineOutcome&& outcome);
    ~EvalResult();
    EvalResult(const EvalResult&) = delete;
    EvalResult& operator=(const EvalResult&) = delete;

    LONG m_nReferences = 1;
    LineOutcome m_outcome;
};

}  // namespace mintor
