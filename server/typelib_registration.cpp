#include "typelib_registration.h"

#include <olectl.h>

#include <string>

#include "server_ids.h"
#include "type_library.h"

// The per-user forms are exported by oleaut32 but not declared by the
// build's headers.
extern "C" {
HRESULT WINAPI RegisterTypeLibForUser(ITypeLib* library, OLECHAR* path, OLECHAR* helpFolder);
HRESULT WINAPI UnRegisterTypeLibForUser(REFGUID library, WORD major, WORD minor, LCID locale, SYSKIND kind);
}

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

// The per-user calls must write and remove the user's own classes only, but
// some systems (Wine 8 among them) carry them out on HKEY_CLASSES_ROOT, that
// is on the machine's keys. While a UserClassesView lives, HKEY_CLASSES_ROOT
// means HKEY_CURRENT_USER\Software\Classes for the whole process, so the
// calls reach the user's keys everywhere; a registering process has nothing
// else to do meanwhile.
class UserClassesView {
public:
    UserClassesView() {
        if (RegCreateKeyExW(HKEY_CURRENT_USER, L"Software\\Classes", 0, nullptr, REG_OPTION_NON_VOLATILE,
                            KEY_ALL_ACCESS, nullptr, &m_hClasses, nullptr) != ERROR_SUCCESS)
            m_hClasses = nullptr;
        m_bActive = m_hClasses != nullptr && RegOverridePredefKey(HKEY_CLASSES_ROOT, m_hClasses) == ERROR_SUCCESS;
    }
    ~UserClassesView() {
        if (m_bActive) RegOverridePredefKey(HKEY_CLASSES_ROOT, nullptr);
        if (m_hClasses != nullptr) RegCloseKey(m_hClasses);
    }
    UserClassesView(const UserClassesView&) = delete;
    UserClassesView& operator=(const UserClassesView&) = delete;

    bool Active() const { return m_bActive; }

private:
    HKEY m_hClasses = nullptr;
    bool m_bActive = false;
};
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
        UserClassesView view;
        if (view.Active()) hr = RegisterTypeLibForUser(library, path.data(), folder.data());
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
        UserClassesView view;
        if (view.Active())
            hr = UnRegisterTypeLibForUser(LIBID_Mintor, TypeLibraryMajor, TypeLibraryMinor, TypeLibraryLocale,
                                          ModuleKind);
    }
    return SUCCEEDED(hr) ? S_OK : SELFREG_E_TYPELIB;
}

}  // namespace mintor
