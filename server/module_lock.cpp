#include "module_lock.h"

#include <windows.h>

namespace mintor {
namespace {
// Constant-initialised, so it is valid before any constructor runs and
// needs no destruction when the module unloads.
LONG lockCount = 0;
}  // namespace

void LockModule() { InterlockedIncrement(&lockCount); }

void UnlockModule() { InterlockedDecrement(&lockCount); }

bool ModuleInUse() { return InterlockedCompareExchange(&lockCount, 0, 0) != 0; }

}  // namespace mintor
