// The module's registration: the registry entries by which clients find
// the class EVAL by its ProgID and class id and load this module
// in-process, and the record of its type library.
#pragma once

#include <windows.h>
#include <ole2.h>

namespace mintor {

// Machine: the machine's registration (needs administrator rights).
// User: the current user's own classes, for users without those rights.
enum class RegistryScope { Machine, User };

// Writes the class's keys with modulePath as its server, then records the
// type library embedded in it. No threading model is declared, so the
// platform creates every object in the process's main single-threaded
// apartment. S_OK, SELFREG_E_CLASS when a class key cannot be written, or
// SELFREG_E_TYPELIB when the library cannot be read or recorded.
HRESULT RegisterModule(RegistryScope scope, const wchar_t* modulePath);

// Removes exactly what RegisterModule writes for this module's bitness.
// Both removals are tried, so that a failure of one leaves no more behind
// than it must; the first failure is the answer. Keys that are not there
// are no failure.
HRESULT UnregisterModule(RegistryScope scope, const wchar_t* modulePath);

}  // namespace mintor
