#include "module.h"

#include <new>

namespace mintor {
namespace {
// All constant-initialised, so they are valid before any constructor runs
// and need no destruction when the module unloads.
HINSTANCE g_module = nullptr;
LONG g_lockCount = 0;
// Guards g_keptLibrary.
SRWLOCK g_libraryLock = SRWLOCK_INIT;
ITypeLib* g_keptLibrary = nullptr;

HRESULT LoadKeptLibrary() {
    std::wstring path;
    try {
        path = ModulePath();
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
    if (path.empty()) return TYPE_E_CANTLOADLIBRARY;
    return LoadModuleTypeLibrary(path.c_str(), &g_keptLibrary);
}

void ReleaseTypeLibraryIfIdle() {
    AcquireSRWLockExclusive(&g_libraryLock);
    // Checked again under the lock: another thread may have made an object
    // and asked for its type information since the count reached zero.
    if (g_keptLibrary != nullptr && !ModuleInUse()) {
        g_keptLibrary->Release();
        g_keptLibrary = nullptr;
    }
    ReleaseSRWLockExclusive(&g_libraryLock);
}
}  // namespace

void SetModuleInstance(HINSTANCE instance) { g_module = instance; }

std::wstring ModulePath() {
    // Room for the longest path the system allows.
    std::wstring path(32768, L'\0');
    DWORD length = GetModuleFileNameW(g_module, path.data(), static_cast<DWORD>(path.size()));
    if (length == 0 || length >= path.size()) return {};
    path.resize(length);
    return path;
}

void LockModule() { InterlockedIncrement(&g_lockCount); }

void UnlockModule() {
    if (InterlockedDecrement(&g_lockCount) == 0) ReleaseTypeLibraryIfIdle();
}

bool ModuleInUse() { return InterlockedCompareExchange(&g_lockCount, 0, 0) != 0; }

HRESULT LoadModuleTypeLibrary(const wchar_t* modulePath, ITypeLib** library) {
    *library = nullptr;
    return LoadTypeLibEx(modulePath, REGKIND_NONE, library);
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
    AcquireSRWLockExclusive(&g_libraryLock);
    HRESULT hr = g_keptLibrary != nullptr ? S_OK : LoadKeptLibrary();
    if (SUCCEEDED(hr)) hr = g_keptLibrary->GetTypeInfoOfGuid(guid, info);
    ReleaseSRWLockExclusive(&g_libraryLock);
    return hr;
}

}  // namespace mintor
