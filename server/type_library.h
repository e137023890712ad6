// The type library embedded in the module file (resource TYPELIB 1), as the
// objects hand it out at run time and as registration records it.
#pragma once

#include <windows.h>
#include <ole2.h>

namespace mintor {

// Reads the library from the module file without registering it, so that
// it is found whether the module is registered or not.
HRESULT LoadModuleTypeLibrary(const wchar_t* modulePath, ITypeLib** library);

// The description of one of the module's interfaces. The library is read
// once and kept while the module is in use; callers on any thread may ask.
HRESULT GetModuleTypeInfo(REFGUID guid, ITypeInfo** info);

// IDispatch::GetTypeInfoCount of an object with one description: 1.
HRESULT AnswerTypeInfoCount(UINT* count);

// IDispatch::GetTypeInfo of an object with one description, guid's: index
// 0 is the only one (the library has one locale, so every locale gets it).
HRESULT AnswerTypeInfo(UINT index, REFGUID guid, ITypeInfo** info);

// Lets go of the kept library once no object, factory reference or server
// lock holds the module any more (a later request reads it again), so that
// nothing of the module's outlives its last user.
void ReleaseTypeLibraryIfIdle();

}  // namespace mintor
