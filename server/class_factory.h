// The class factories of the module and the module-wide operations on them:
// handing one out to DllGetClassObject and writing their registration.
#pragma once

#include <windows.h>
#include <ole2.h>

#include "registration.h"

namespace mintor {

// A factory is an object of static storage duration; it links itself into
// the module's list when constructed, so every factory is listed before the
// module's entry points can be called, and GetClassObject hands out any of
// them. References to a factory count as locks on the module, as they let
// the client create objects later.
struct ObjectFactory final : IClassFactory {
    using CreateFunction = HRESULT (*)(REFIID riid, void** object);

    ObjectFactory(const GUID& clsid, CreateFunction create, const wchar_t* progId, const wchar_t* className);
    ObjectFactory(const ObjectFactory&) = delete;
    ObjectFactory& operator=(const ObjectFactory&) = delete;

    // IUnknown
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** object) override;
    ULONG STDMETHODCALLTYPE AddRef() override;
    ULONG STDMETHODCALLTYPE Release() override;

    // IClassFactory
    HRESULT STDMETHODCALLTYPE CreateInstance(IUnknown* outer, REFIID riid, void** object) override;
    HRESULT STDMETHODCALLTYPE LockServer(BOOL lock) override;

    // CLASS_E_CLASSNOTAVAILABLE for a class id no factory serves.
    static HRESULT GetClassObject(REFCLSID clsid, REFIID riid, void** object);
    // Writes (install) or removes the registration of every factory, with
    // modulePath as the server of each.
    static HRESULT UpdateRegistryAll(RegistryScope scope, bool install, const wchar_t* modulePath) noexcept;

private:
    ClassRegistration m_registration;
    CreateFunction m_pCreate;
    ObjectFactory* m_pNext;
};

}  // namespace mintor
