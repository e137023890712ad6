// The registration of the module's type library, beside that of its classes.
#pragma once

#include <windows.h>
#include <ole2.h>

#include "registration.h"

namespace mintor {

// Records the library embedded in modulePath: for the machine with the
// platform's own type-library registration, for the current user with the
// same keys written under the user's classes alone (user_typelib.h); each
// dispatch interface is entered with the system's automation proxy.
// S_OK, or SELFREG_E_TYPELIB when the library cannot be read or recorded.
HRESULT RegisterModuleTypeLibrary(RegistryScope scope, const wchar_t* modulePath);

// Removes that record for this module's bitness. A library that is not
// registered for it is no failure; a failed removal gives SELFREG_E_TYPELIB.
HRESULT UnregisterModuleTypeLibrary(RegistryScope scope);

}  // namespace mintor
