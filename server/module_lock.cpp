#include "module_lock.h"

#include <windows.h>

#include "type_library.h"

namespace mintor {
namespace {
// Constant-initialised, so it is valid before any constructor runs and
// needs no destruction when the module unloads.
LONG lockCount = 0;
}  // namespace

void LockModule() { InterlockedIncrement(&lockCount); }

void UnlockModule() {
    // The type library read for GetTypeInfo is the one thing the module
    // keeps beyond its users; it goes with the last of them.
    if (InterlockedDecrement(&lockCount) == 0) ReleaseTypeLibraryIfIdle();
}

bool ModuleInUse() { return InterlockedCompareExchange(&lockCount, 0, 0) != 0; }

}  // namespace mintor
