// The automation class EVAL: a dispatch interface, IEVAL, with the single
// method Eval, dispatch id 1, taking a string and returning a double.
#pragma once

#include <windows.h>
#include <ole2.h>

#include <string_view>

namespace mintor {

// An EVAL object carries no state of its own: every object talks to the one
// engine of the process. It holds a lock on the module while it lives, so
// that DllCanUnloadNow refuses while any object exists. The object offers no
// type information at run time; the type library is only embedded in the
// module file.
struct EVAL final : IDispatch {
    EVAL();
    ~EVAL();
    EVAL(const EVAL&) = delete;
    EVAL& operator=(const EVAL&) = delete;

    // Makes a new object and hands out the interface riid of it.
    static HRESULT Create(REFIID riid, void** object);

    // IUnknown; IID_IEVAL is answered with the dispatch interface itself.
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** object) override;
    ULONG STDMETHODCALLTYPE AddRef() override;
    ULONG STDMETHODCALLTYPE Release() override;

    // IDispatch
    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override;
    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT index, LCID locale, ITypeInfo** info) override;
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID riid, LPOLESTR* names, UINT count, LCID locale,
                                            DISPID* ids) override;
    HRESULT STDMETHODCALLTYPE Invoke(DISPID id, REFIID riid, LCID locale, WORD flags, DISPPARAMS* params,
                                     VARIANT* result, EXCEPINFO* exception, UINT* argumentError) override;

    // The method behind dispatch id 1: the engine's answer, whatever it is,
    // read as a number. Fails only when memory runs out.
    static HRESULT Eval(std::wstring_view expression, double& result);

private:
    LONG m_nReferences = 1;
};

}  // namespace mintor
