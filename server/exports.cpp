// The module's entry points, whose names and ordinals Mintor.def fixes, and
// the class factory of EVAL that DllGetClassObject hands out.
#include <windows.h>
#include <ole2.h>
#include <olectl.h>

#include <new>
#include <string>

#include "dispatch.h"
#include "eval_object.h"
#include "module.h"
#include "registration.h"
#include "server_ids.h"

// The C++ runtime's documented hook that frees the memory it keeps for the
// life of the program (libstdc++: the emergency pool for exceptions thrown
// when memory runs out); its headers do not declare it.
namespace __gnu_cxx {
void __freeres() noexcept;
}

namespace mintor {
namespace {
// The factory lives as long as the module; references to it count as locks
// on the module, as they let the client create objects later.
struct EvalFactory final : IClassFactory {
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** object) override {
        if (object == nullptr) return E_POINTER;
        if (riid == IID_IUnknown || riid == IID_IClassFactory) {
            *object = static_cast<IClassFactory*>(this);
            AddRef();
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }

    ULONG STDMETHODCALLTYPE AddRef() override {
        LockModule();
        return 2;
    }

    ULONG STDMETHODCALLTYPE Release() override {
        UnlockModule();
        return 1;
    }

    HRESULT STDMETHODCALLTYPE CreateInstance(IUnknown* outer, REFIID riid, void** object) override {
        if (object == nullptr) return E_POINTER;
        *object = nullptr;
        if (outer != nullptr) return CLASS_E_NOAGGREGATION;
        return EVAL::Create(riid, object);
    }

    HRESULT STDMETHODCALLTYPE LockServer(BOOL lock) override {
        if (lock) LockModule();
        else UnlockModule();
        return S_OK;
    }
};

EvalFactory g_evalFactory;

HRESULT UpdateRegistration(RegistryScope scope, bool install) noexcept {
    try {
        std::wstring path = ModulePath();
        if (path.empty()) return SELFREG_E_CLASS;
        return install ? RegisterModule(scope, path.c_str()) : UnregisterModule(scope, path.c_str());
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
}
}  // namespace
}  // namespace mintor

using mintor::RegistryScope;
using mintor::UpdateRegistration;

extern "C" {

BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID reserved) {
    if (reason == DLL_PROCESS_DETACH) {
        // Unloaded from a process that goes on (a null reserved says so):
        // the statically linked C++ runtime's emergency pool for
        // exceptions would otherwise stay allocated at every unload. When
        // the process is ending its memory goes with it, and other threads
        // may have been stopped anywhere, so nothing is freed then.
        if (reserved == nullptr) __gnu_cxx::__freeres();
        return TRUE;
    }
    if (reason != DLL_PROCESS_ATTACH) return TRUE;
    DisableThreadLibraryCalls(instance);
    mintor::SetModuleInstance(instance);
    return TRUE;
}

STDAPI DllCanUnloadNow() { return mintor::ModuleInUse() ? S_FALSE : S_OK; }

// CLASS_E_CLASSNOTAVAILABLE for a class id the module does not serve.
STDAPI DllGetClassObject(REFCLSID clsid, REFIID riid, LPVOID* object) {
    if (object == nullptr) return E_POINTER;
    *object = nullptr;
    if (clsid != mintor::CLSID_EVAL) return CLASS_E_CLASSNOTAVAILABLE;
    return mintor::g_evalFactory.QueryInterface(riid, object);
}

STDAPI DllRegisterServer() { return UpdateRegistration(RegistryScope::Machine, true); }

STDAPI DllUnregisterServer() { return UpdateRegistration(RegistryScope::Machine, false); }

// regsvr32 /n /i:user registers for the current user only, and
// regsvr32 /u /n /i:user removes that registration; with no text the
// machine's registration is meant, as with DllRegisterServer.
STDAPI DllInstall(BOOL install, LPCWSTR commandLine) {
    if (commandLine == nullptr || commandLine[0] == L'\0')
        return UpdateRegistration(RegistryScope::Machine, install != FALSE);
    if (mintor::EqualsIgnoringAsciiCase(commandLine, L"user"))
        return UpdateRegistration(RegistryScope::User, install != FALSE);
    return E_INVALIDARG;
}

}  // extern "C"
