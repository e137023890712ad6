// The automation class EVAL. Its default interface, IEvaluator, carries Eval
// (dispatch id 1, the same as IEVAL's) and the methods that also give a
// line's result text, raise its error, or report all of it at once; IEVAL,
// with Eval alone, is answered beside it.
#pragma once

#include <windows.h>
#include <ole2.h>

#include "classic_eval.h"

namespace mintor {

// An EVAL object carries no state of its own: every object talks to the one
// engine of the process. It holds a lock on the module while it lives, so
// that DllCanUnloadNow refuses while any object exists.
struct EVAL final : IDispatch {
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

    // IDispatch; the type information is IEvaluator's.
    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override;
    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT index, LCID locale, ITypeInfo** info) override;
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID riid, LPOLESTR* names, UINT count, LCID locale,
                                            DISPID* ids) override;
    HRESULT STDMETHODCALLTYPE Invoke(DISPID id, REFIID riid, LCID locale, WORD flags, DISPPARAMS* params,
                                     VARIANT* result, EXCEPINFO* exception, UINT* argumentError) override;

private:
    LONG m_nReferences = 1;
    ClassicEval m_classic{*this};
};

}  // namespace mintor
