#include "typelib_registration.h"

#include "globals.h"

#include <olectl.h>

#include <new>
#include <string>

#include "server_ids.h"
#include "type_library.h"
#include "user_typelib.h"

namespace mintor {
namespace {
// The folder the module lies in, without a trailing separator: the
// library's help folder (it has no help file; the platform records one).
std::wstring FolderOf(const std::wstring& path) {
    std::size_t separator = path.find_last_of(L"\\/");
    return separator == std::wstring::npos ? std::wstring() : path.substr(0, separator);
}

constexpr SYSKIND ModuleKind = sizeof(void*) == 8 ? SYS_WIN64 : SYS_WIN32;
// The platform subkeys under a registered library's locale.
constexpr const wchar_t* ModuleKindName = sizeof(void*) == 8 ? L"win64" : L"win32";
constexpr const wchar_t* OtherKindName = sizeof(void*) == 8 ? L"win32" : L"win64";

std::wstring GuidText(const GUID& guid) {
    wchar_t text[39] = {};
    StringFromGUID2(guid, text, 39);
    return text;
}

bool ReadDefaultValue(HKEY root, const std::wstring& path, std::wstring& value) {
    wchar_t text[1024] = {};
    DWORD bytes = sizeof text - sizeof(wchar_t);
    if (RegGetValueW(root, path.c_str(), nullptr, RRF_RT_REG_SZ, nullptr, text, &bytes) != ERROR_SUCCESS) return false;
    value = text;
    return true;
}

bool WriteDefaultValue(HKEY root, const std::wstring& path, const std::wstring& value) {
    auto bytes = static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t));
    return RegSetKeyValueW(root, path.c_str(), nullptr, REG_SZ, value.c_str(), bytes) == ERROR_SUCCESS;
}

bool KeyExists(HKEY root, const std::wstring& path) {
    HKEY key = nullptr;
    if (RegOpenKeyExW(root, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
    RegCloseKey(key);
    return true;
}

// The user's registration, removed with the interfaces the module's own
// library names.
HRESULT RemoveUserLibrary() {
    ITypeLib* library = nullptr;
    std::wstring path = theApp.ModulePath();
    if (path.empty() || FAILED(LoadModuleTypeLibrary(path.c_str(), &library))) return E_FAIL;
    const bool removed = RemoveUserTypeLibraryKeys(library);
    library->Release();
    return removed ? S_OK : E_FAIL;
}
}  // namespace

HRESULT RegisterModuleTypeLibrary(RegistryScope scope, const wchar_t* modulePath) {
    ITypeLib* library = nullptr;
    if (FAILED(LoadModuleTypeLibrary(modulePath, &library))) return SELFREG_E_TYPELIB;
    std::wstring path = modulePath;
    std::wstring folder = FolderOf(path);
    HRESULT hr = E_FAIL;
    if (scope == RegistryScope::Machine) {
        hr = RegisterTypeLib(library, path.data(), folder.data());
    } else {
        try {
            hr = WriteUserTypeLibraryKeys(library, path, folder) ? S_OK : E_FAIL;
        } catch (const std::bad_alloc&) {
            hr = E_OUTOFMEMORY;
        }
    }
    library->Release();
    return SUCCEEDED(hr) ? S_OK : SELFREG_E_TYPELIB;
}

HRESULT UnregisterModuleTypeLibrary(RegistryScope scope) {
    // On 64-bit Windows the library's keys and its interfaces' keys are one
    // set for both registry views, with a subkey for each bitness's module.
    // While the other module is still registered, only this module's subkey
    // goes: the platform's removal would take the interfaces' keys with it.
    HKEY root = scope == RegistryScope::Machine ? HKEY_LOCAL_MACHINE : HKEY_CURRENT_USER;
    std::wstring version = L"Software\\Classes\\TypeLib\\" + GuidText(LIBID_Mintor) + L"\\1.0";
    std::wstring locale = version + L"\\409\\";
    if (!KeyExists(root, locale + ModuleKindName)) return S_OK;
    std::wstring otherModule;
    if (ReadDefaultValue(root, locale + OtherKindName, otherModule)) {
        LSTATUS status = RegDeleteTreeW(root, (locale + ModuleKindName).c_str());
        if (status != ERROR_SUCCESS && status != ERROR_FILE_NOT_FOUND) return SELFREG_E_TYPELIB;
        // The help folder is the last registered module's; it becomes the
        // remaining one's, as its own registration would have written it.
        return WriteDefaultValue(root, version + L"\\HELPDIR", FolderOf(otherModule)) ? S_OK : SELFREG_E_TYPELIB;
    }
    HRESULT hr = E_FAIL;
    if (scope == RegistryScope::Machine) {
        hr = UnRegisterTypeLib(LIBID_Mintor, TypeLibraryMajor, TypeLibraryMinor, TypeLibraryLocale, ModuleKind);
    } else {
        hr = RemoveUserLibrary();
    }
    return SUCCEEDED(hr) ? S_OK : SELFREG_E_TYPELIB;
}

}  // namespace mintor
