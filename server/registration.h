// The registry entries by which clients find a class by its ProgID and class
// id and load this module in-process.
#pragma once

#include <windows.h>
#include <ole2.h>

namespace mintor {

// Machine: the machine's class registration (needs administrator rights).
// User: the current user's own classes, for users without those rights.
enum class RegistryScope { Machine, User };

struct ClassRegistration {
    const GUID& clsid;
    const wchar_t* progId;
    const wchar_t* className;
};

// Writes the keys, with the class's type library and its version; no threading model is declared, so the platform creates
// every object in the process's main single-threaded apartment. S_OK when
// every key and value was written, else SELFREG_E_CLASS.
HRESULT WriteClassKeys(RegistryScope scope, const ClassRegistration& entry, const wchar_t* modulePath);

// Removes exactly the keys WriteClassKeys writes. Keys that are not there are
// no failure; any other failure gives SELFREG_E_CLASS.
HRESULT RemoveClassKeys(RegistryScope scope, const ClassRegistration& entry);

}  // namespace mintor
