// IEVAL, the first interface of the EVAL class: the single method Eval,
// dispatch id 1, taking a string and returning a double, exactly as it has
// always been; clients that asked for it by its IID keep what they know.
#pragma once

#include <windows.h>
#include <ole2.h>

namespace mintor {

// A part of an EVAL object, living and dying with it: its references are
// the object's, and its QueryInterface is the object's, so that the object
// keeps one identity.
struct ClassicEval final : IDispatch {
    explicit ClassicEval(IDispatch& owner) : m_owner(owner) {}
    ClassicEval(const ClassicEval&) = delete;
    ClassicEval& operator=(const ClassicEval&) = delete;

    // IUnknown, handed on to the object.
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** object) override;
    ULONG STDMETHODCALLTYPE AddRef() override;
    ULONG STDMETHODCALLTYPE Release() override;

    // IDispatch; the type information is IEVAL's.
    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override;
    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT index, LCID locale, ITypeInfo** info) override;
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID riid, LPOLESTR* names, UINT count, LCID locale,
                                            DISPID* ids) override;
    HRESULT STDMETHODCALLTYPE Invoke(DISPID id, REFIID riid, LCID locale, WORD flags, DISPPARAMS* params,
                                     VARIANT* result, EXCEPINFO* exception, UINT* argumentError) override;

private:
    IDispatch& m_owner;
};

}  // namespace mintor
