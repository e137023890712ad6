// The module as a whole: its file, its count of reasons to stay loaded, and
// the type library embedded in it (resource TYPELIB 1), which the objects
// hand out at run time and registration records.
#pragma once

#include <windows.h>
#include <ole2.h>

#include <string>

namespace mintor {

// Called once by DllMain when the module is loaded.
void SetModuleInstance(HINSTANCE instance);
// The full path of the module file; empty when the system cannot tell it.
// May throw std::bad_alloc.
std::wstring ModulePath();

// The count of reasons to stay loaded: live objects, references to the
// class factory and IClassFactory::LockServer locks. The type library read
// for GetTypeInfo is the one thing the module keeps beyond its users; it
// goes with the last of them (a later request reads it again), so that
// nothing of the module's outlives its last user.
void LockModule();
void UnlockModule();
bool ModuleInUse();

// Reads the library from the module file without registering it, so that
// it is found whether the module is registered or not.
HRESULT LoadModuleTypeLibrary(const wchar_t* modulePath, ITypeLib** library);

// IDispatch::GetTypeInfoCount of an object with one description: 1.
HRESULT AnswerTypeInfoCount(UINT* count);
// IDispatch::GetTypeInfo of an object with one description, guid's: index
// 0 is the only one (the library has one locale, so every locale gets it).
// The library is read once and kept while the module is in use; callers on
// any thread may ask.
HRESULT AnswerTypeInfo(UINT index, REFGUID guid, ITypeInfo** info);

}  // namespace mintor
