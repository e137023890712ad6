// The module's entry points. Their names and ordinals are fixed in Mintor.def.
#include "globals.h"

#include <windows.h>
#include <ole2.h>
#include <olectl.h>

#include <new>
#include <string>

#include "ascii.h"
#include "class_factory.h"
#include "module_lock.h"
#include "typelib_registration.h"

// The C++ runtime's documented hook that frees the memory it keeps for the
// life of the program (libstdc++: the emergency pool for exceptions thrown
// when memory runs out); its headers do not declare it.
namespace __gnu_cxx {
void __freeres() noexcept;
}

using mintor::ObjectFactory;
using mintor::RegistryScope;

namespace {
HRESULT UpdateRegistration(RegistryScope scope, bool install) noexcept {
    try {
        std::wstring path = theApp.ModulePath();
        if (path.empty()) return SELFREG_E_CLASS;
        if (install) {
            HRESULT hr = ObjectFactory::UpdateRegistryAll(scope, true, path.c_str());
            return FAILED(hr) ? hr : mintor::RegisterModuleTypeLibrary(scope, path.c_str());
        }
        // Both removals are tried, so that a failure of one leaves no more
        // behind than it must; the first failure is the answer.
        HRESULT library = mintor::UnregisterModuleTypeLibrary(scope);
        HRESULT classes = ObjectFactory::UpdateRegistryAll(scope, false, path.c_str());
        return FAILED(library) ? library : classes;
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
}

}  // namespace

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
    theApp.SetInstance(instance);
    return theApp.InitInstance();
}

STDAPI DllCanUnloadNow() { return mintor::ModuleInUse() ? S_FALSE : S_OK; }

STDAPI DllGetClassObject(REFCLSID clsid, REFIID riid, LPVOID* object) {
    return ObjectFactory::GetClassObject(clsid, riid, object);
}

STDAPI DllRegisterServer() { return UpdateRegistration(RegistryScope::Machine, true); }

STDAPI DllUnregisterServer() { return UpdateRegistration(RegistryScope::Machine, false); }

// regsvr32 /n /i:user registers for the current user only, and
// regsvr32 /u /n /i:user removes that registration; with no text the
// machine's registration is meant, as with DllRegisterServer.
STDAPI DllInstall(BOOL install, LPCWSTR commandLine) {
    if (commandLine == nullptr || commandLine[0] == L'\0')
        return UpdateRegistration(RegistryScope::Machine, install != FALSE);
    if (mintor::EqualsIgnoringAsciiCase(commandLine, L"user")) return UpdateRegistration(RegistryScope::User, install != FALSE);
    return E_INVALIDARG;
}

}  // extern "C"
