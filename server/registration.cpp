#include "registration.h"

#include <olectl.h>

#include <string>

#include "server_ids.h"

namespace mintor {
namespace {
HKEY RootOf(RegistryScope scope) { return scope == RegistryScope::Machine ? HKEY_LOCAL_MACHINE : HKEY_CURRENT_USER; }

// The type library's version as its registration spells it.
constexpr wchar_t TypeLibraryVersion[] = L"1.0";

std::wstring GuidText(const GUID& clsid) {
    wchar_t text[39] = {};
    StringFromGUID2(clsid, text, 39);
    return text;
}

// Software\Classes\CLSID\{...}: the class's own key, whose subkeys say
// which module serves it.
std::wstring ClassKeyPath(const ClassRegistration& entry) {
    return L"Software\\Classes\\CLSID\\" + GuidText(entry.clsid);
}

std::wstring ProgIdKeyPath(const ClassRegistration& entry) {
    return std::wstring(L"Software\\Classes\\") + entry.progId;
}

// Creates the key (and any missing keys above it) and sets its default value.
bool WriteDefaultValue(HKEY root, const std::wstring& path, const std::wstring& value) {
    HKEY key = nullptr;
    LSTATUS status = RegCreateKeyExW(root, path.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_SET_VALUE, nullptr,
                                     &key, nullptr);
    if (status != ERROR_SUCCESS) return false;
    auto bytes = static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t));
    status = RegSetValueExW(key, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()), bytes);
    RegCloseKey(key);
    return status == ERROR_SUCCESS;
}

// On 64-bit Windows the 32-bit and the 64-bit module can be registered side
// by side: each registry view has its own class key, but the ProgID key is
// one for both.
bool RegisteredInOtherView(HKEY root, const ClassRegistration& entry) {
    REGSAM otherView = sizeof(void*) == 8 ? KEY_WOW64_32KEY : KEY_WOW64_64KEY;
    HKEY key = nullptr;
    std::wstring path = ClassKeyPath(entry) + L"\\InprocServer32";
    if (RegOpenKeyExW(root, path.c_str(), 0, KEY_QUERY_VALUE | otherView, &key) != ERROR_SUCCESS) return false;
    RegCloseKey(key);
    return true;
}

bool RemoveTree(HKEY root, const std::wstring& path) {
    LSTATUS status = RegDeleteTreeW(root, path.c_str());
    return status == ERROR_SUCCESS || status == ERROR_FILE_NOT_FOUND;
}
}  // namespace

HRESULT WriteClassKeys(RegistryScope scope, const ClassRegistration& entry, const wchar_t* modulePath) {
    HKEY root = RootOf(scope);
    std::wstring classKey = ClassKeyPath(entry);
    std::wstring progIdKey = ProgIdKeyPath(entry);
    bool written = WriteDefaultValue(root, progIdKey, entry.className) &&
                   WriteDefaultValue(root, progIdKey + L"\\CLSID", GuidText(entry.clsid)) &&
                   WriteDefaultValue(root, classKey, entry.className) &&
                   WriteDefaultValue(root, classKey + L"\\ProgID", entry.progId) &&
                   WriteDefaultValue(root, classKey + L"\\InprocServer32", modulePath) &&
                   WriteDefaultValue(root, classKey + L"\\TypeLib", GuidText(LIBID_Mintor)) &&
                   WriteDefaultValue(root, classKey + L"\\Version", TypeLibraryVersion);
    return written ? S_OK : SELFREG_E_CLASS;
}

HRESULT RemoveClassKeys(RegistryScope scope, const ClassRegistration& entry) {
    HKEY root = RootOf(scope);
    // Both removals are tried, so that one that fails leaves no more behind
    // than it must. The ProgID stays while the module of the other bitness
    // still serves the class through it (on 32-bit Windows there is one view,
    // and the class key just removed is not found).
    bool classRemoved = RemoveTree(root, ClassKeyPath(entry));
    bool progIdRemoved = RegisteredInOtherView(root, entry) || RemoveTree(root, ProgIdKeyPath(entry));
    return classRemoved && progIdRemoved ? S_OK : SELFREG_E_CLASS;
}

}  // namespace mintor
