#include "type_library.h"

#include "globals.h"

#include <new>
#include <string>

#include "module_lock.h"

namespace mintor {
namespace {
// Statically initialised, like the engine's lock: valid before any
// constructor has run. Guards keptLibrary.
SRWLOCK libraryLock = SRWLOCK_INIT;
ITypeLib* keptLibrary = nullptr;

HRESULT LoadKeptLibrary() {
    std::wstring path;
    try {
        path = theApp.ModulePath();
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
    if (path.empty()) return TYPE_E_CANTLOADLIBRARY;
    return LoadModuleTypeLibrary(path.c_str(), &keptLibrary);
}
}  // namespace

HRESULT LoadModuleTypeLibrary(const wchar_t* modulePath, ITypeLib** library) {
    *library = nullptr;
    return LoadTypeLibEx(modulePath, REGKIND_NONE, library);
}

HRESULT GetModuleTypeInfo(REFGUID guid, ITypeInfo** info) {
    *info = nullptr;
    AcquireSRWLockExclusive(&libraryLock);
    HRESULT hr = keptLibrary != nullptr ? S_OK : LoadKeptLibrary();
    if (SUCCEEDED(hr)) hr = keptLibrary->GetTypeInfoOfGuid(guid, info);
    ReleaseSRWLockExclusive(&libraryLock);
    return hr;
}

HRESULT AnswerTypeInfoCount(UINT* count) {
    if (count == nullptr) return E_POINTER;
    *count = 1;
    return S_OK;
}

HRESULT AnswerTypeInfo(UINT index, REFGUID guid, ITypeInfo** info) {
    if (info == nullptr) return E_POINTER;
    *info = nullptr;
    if (index != 0) return DISP_E_BADINDEX;
    return GetModuleTypeInfo(guid, info);
}

void ReleaseTypeLibraryIfIdle() {
    AcquireSRWLockExclusive(&libraryLock);
    // Checked again under the lock: another thread may have made an object
    // and asked for its type information since the count reached zero.
    if (keptLibrary != nullptr && !ModuleInUse()) {
        keptLibrary->Release();
        keptLibrary = nullptr;
    }
    ReleaseSRWLockExclusive(&libraryLock);
}

}  // namespace mintor
