// The automation class EVAL. Its default interface, IEvaluator, carries Eval
// (dispatch id 1, the same as IEVAL's) and the methods that also give a
// line's result text, raise its error, report all of it at once, or
// evaluate a formula for every row of an array; IEVAL, with Eval alone,
// exactly as it has always been, is answered beside it.
#pragma once

#include <windows.h>
#include <ole2.h>

#include <span>

#include "dispatch.h"
#include "server_ids.h"

namespace mintor {

struct EVAL;

// The code of the automation error EvalStrict raises for a failed line:
// the first of the interface's own codes (vbObjectError + 513 in VBA).
inline constexpr HRESULT LineFailedCode = MAKE_HRESULT(SEVERITY_ERROR, FACILITY_ITF, 0x0201);

// The members of IEvaluator and of IEVAL, as their dispatch reads them.
std::span<const DispatchMember<EVAL>> EvaluatorMembers();
std::span<const DispatchMember<EVAL>> ClassicMembers();

// IEVAL: a part of an EVAL object, living and dying with it: its references
// are the object's, and its QueryInterface is the object's, so that the
// object keeps one identity.
struct ClassicEval final : TableDispatch<ClassicEval> {
    explicit ClassicEval(EVAL& owner) : m_owner(owner) {}
    ClassicEval(const ClassicEval&) = delete;
    ClassicEval& operator=(const ClassicEval&) = delete;

    // IUnknown, handed on to the object.
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** object) override;
    ULONG STDMETHODCALLTYPE AddRef() override;
    ULONG STDMETHODCALLTYPE Release() override;

    // IDispatch over ClassicMembers(); the type information is IEVAL's.
    static constexpr const GUID& TypeInterface = IID_IEVAL;
    static std::span<const DispatchMember<EVAL>> DispatchTable() { return ClassicMembers(); }
    HRESULT STDMETHODCALLTYPE Invoke(DISPID id, REFIID riid, LCID locale, WORD flags, DISPPARAMS* params,
                                     VARIANT* result, EXCEPINFO* exception, UINT* argumentError) override;

private:
    EVAL& m_owner;
};

// An EVAL object carries no state of its own: every object talks to the one
// engine of the process. It holds a lock on the module while it lives, so
// that DllCanUnloadNow refuses while any object exists.
struct EVAL final : TableDispatch<EVAL> {
    EVAL();
    ~EVAL();
    EVAL(const EVAL&) = delete;
    EVAL& operator=(const EVAL&) = delete;

    // Makes a new object and hands out the interface riid of it.
    static HRESULT Create(REFIID riid, void** object);

    // IUnknown: IDispatch and IID_IEvaluator are this interface, IID_IEVAL
    // the object's ClassicEval.
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** object) override;
    ULONG STDMETHODCALLTYPE AddRef() override;
    ULONG STDMETHODCALLTYPE Release() override;

    // IDispatch over EvaluatorMembers(); the type information is IEvaluator's.
    static constexpr const GUID& TypeInterface = IID_IEvaluator;
    static std::span<const DispatchMember<EVAL>> DispatchTable() { return EvaluatorMembers(); }
    HRESULT STDMETHODCALLTYPE Invoke(DISPID id, REFIID riid, LCID locale, WORD flags, DISPPARAMS* params,
                                     VARIANT* result, EXCEPINFO* exception, UINT* argumentError) override;

private:
    LONG m_nReferences = 1;
    ClassicEval m_classic{*this};
};

}  // namespace mintor
