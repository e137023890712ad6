/*
 * Keeps the module's COM class factories in a linked list that their constructors build, and
 * serves class requests and registration by walking it. GetClassObject finds the factory by class
 * id, and the client then calls CreateInstance, which hands over to the factory's create function.
 * Factories are not counted one by one: their references and LockServer all go to the module lock.
 */
#include "class_factory.h"

#include <new>

#include "module_lock.h"

namespace mintor {
namespace {
// Constant-initialised, so factories of any translation unit can link in.
ObjectFactory* firstFactory = nullptr;
}  // namespace

// Each new factory becomes the head of the list, so the order follows construction and nothing may
// depend on it.
ObjectFactory::ObjectFactory(const GUID& clsid, CreateFunction create, const wchar_t* progId,
                             const wchar_t* className)
    : m_registration{clsid, progId, className}, m_pCreate(create), m_pNext(firstFactory) {
    firstFactory = this;
}

HRESULT STDMETHODCALLTYPE ObjectFactory::QueryInterface(REFIID riid, void** object) {
    if (object == nullptr) return E_POINTER;
    if (riid == IID_IUnknown || riid == IID_IClassFactory) {
        *object = static_cast<IClassFactory*>(this);
        AddRef();
        return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
}

// The factory lives as long as the module; its references are module locks.
ULONG STDMETHODCALLTYPE ObjectFactory::AddRef() {
    // The returned 2, like Release's 1, is a constant and not a count; Release destroys nothing.
    LockModule();
    return 2;
}

ULONG STDMETHODCALLTYPE ObjectFactory::Release() {
    UnlockModule();
    return 1;
}

HRESULT STDMETHODCALLTYPE ObjectFactory::CreateInstance(IUnknown* outer, REFIID riid, void** object) {
    if (object == nullptr) return E_POINTER;
    *object = nullptr;
    // Aggregation is refused, since the create function has no way to receive an outer object.
    if (outer != nullptr) return CLASS_E_NOAGGREGATION;
    return m_pCreate(riid, object);
}

HRESULT STDMETHODCALLTYPE ObjectFactory::LockServer(BOOL lock) {
    if (lock)
        LockModule();
    else
        UnlockModule();
    return S_OK;
}

HRESULT ObjectFactory::GetClassObject(REFCLSID clsid, REFIID riid, void** object) {
    if (object == nullptr) return E_POINTER;
    *object = nullptr;
    for (ObjectFactory* factory = firstFactory; factory != nullptr; factory = factory->m_pNext) {
        // QueryInterface takes the module lock for the reference handed out.
        if (factory->m_registration.clsid == clsid)
            return factory->QueryInterface(riid, object);
    }
    return CLASS_E_CLASSNOTAVAILABLE;
}

HRESULT ObjectFactory::UpdateRegistryAll(RegistryScope scope, bool install, const wchar_t* modulePath) noexcept {
    HRESULT result = S_OK;
    try {
        for (ObjectFactory* factory = firstFactory; factory != nullptr; factory = factory->m_pNext) {
            HRESULT hr = install ? WriteClassKeys(scope, factory->m_registration, modulePath)
                                 : RemoveClassKeys(scope, factory->m_registration);
            // A failure does not stop the loop. If the second of three factories fails, the third
            // is still processed and the second's error is returned; of several errors the last
            // one wins.
            if (FAILED(hr)) result = hr;
        }
    } catch (const std::bad_alloc&) {
        result = E_OUTOFMEMORY;
    }
    return result;
}

}  // namespace mintor
