// The module's count of reasons to stay loaded: live EVAL objects, references
// to the class factory and IClassFactory::LockServer locks.
#pragma once

namespace mintor {

void LockModule();
void UnlockModule();
bool ModuleInUse();

}  // namespace mintor
