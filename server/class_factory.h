// The class factories of the module and the module-wide operations on them:
// handing one out to DllGetClassObject and writing their registration.
#pragma once

#include <windows.h>
#include <ole2.h>

#include "registration.h"

namespace mintor {

// A factory is an object of static storage duration; it links itself into
// the module's list when constructed, and RegisterAll (called by
// CEvalApp::InitInstance) makes the listed factories available to clients.
// References to a factory count as locks on the module, as they let the
// client create objects later.
struct ObjectFactory final : IClassFactory {
    using CreateFunction = HRESULT (*)(REFIID riid, void** object);

    // multiInstance only matters to servers in their own process; it is kept
    // for the record.
    ObjectFactory(const GUID& clsid, CreateFunction create, bool multiInstance, const wchar_t* progId,
                  const wchar_t* className);
    ObjectFactory(const ObjectFactory&) = delete;
    ObjectFactory& operator=(const ObjectFactory&) = delete;

    // IUnknown
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** object) override;
    ULONG STDMETHODCALLTYPE AddRef() override;
    ULONG STDMETHODCALLTYPE Release() override;

    // IClassFactory
    HRESULT STDMETHODCALLTYPE CreateInstance(IUnknown* outer, REFIID riid, void** object) override;
    HRESULT STDMETHODCALLTYPE LockServer(BOOL lock) override;

    static void RegisterAll();
    // CLASS_E_CLASSNOTAVAILABLE for a class id no registered factory serves.
    static HRESULT GetClassObject(REFCLSID clsid, REFIID riid, void** object);
    // Writes (install) or removes the registration of every factory, with
    // modulePath as the server of each.
    static HRESULT UpdateRegistryAll(RegistryScope scope, bool install, const wchar_t* modulePath) noexcept;

private:
    ClassRegistration m_registration;
    CreateFunction m_pCreate;
    bool m_bMultiInstance;
    bool m_bRegistered = false;
    ObjectFactory* m_pNext;
};

}  // namespace mintor
