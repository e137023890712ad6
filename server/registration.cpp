#include "registration.h"

#include <olectl.h>

#include <new>
#include <string>
#include <vector>

#include "module.h"
#include "server_ids.h"

namespace mintor {
namespace {
constexpr wchar_t Classes[] = L"Software\\Classes\\";
// The name of the class, as its keys' default values give it.
constexpr wchar_t ClassName[] = L"EVAL";
// The type library's version as its registration spells it.
constexpr wchar_t TypeLibraryVersion[] = L"1.0";
// The system's marshaller for dispatch interfaces.
constexpr wchar_t AutomationProxy[] = L"{00020420-0000-0000-C000-000000000046}";
constexpr SYSKIND ModuleKind = sizeof(void*) == 8 ? SYS_WIN64 : SYS_WIN32;
// The platform subkeys under a registered library's locale.
constexpr const wchar_t* ModuleKindName = sizeof(void*) == 8 ? L"win64" : L"win32";
constexpr const wchar_t* OtherKindName = sizeof(void*) == 8 ? L"win32" : L"win64";

HKEY RootOf(RegistryScope scope) { return scope == RegistryScope::Machine ? HKEY_LOCAL_MACHINE : HKEY_CURRENT_USER; }

std::wstring GuidText(const GUID& guid) {
    wchar_t text[39] = {};
    StringFromGUID2(guid, text, 39);
    return text;
}

// Creates the key (and any missing keys above it) and sets its value name,
// or its default value for a null name.
bool SetValue(HKEY root, const std::wstring& path, const wchar_t* name, const std::wstring& value) {
    auto bytes = static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t));
    return RegSetKeyValueW(root, path.c_str(), name, REG_SZ, value.c_str(), bytes) == ERROR_SUCCESS;
}

bool ReadDefaultValue(HKEY root, const std::wstring& path, std::wstring& value) {
    wchar_t text[1024] = {};
    DWORD bytes = sizeof text - sizeof(wchar_t);
    if (RegGetValueW(root, path.c_str(), nullptr, RRF_RT_REG_SZ, nullptr, text, &bytes) != ERROR_SUCCESS) return false;
    value = text;
    return true;
}

bool KeyExists(HKEY root, const std::wstring& path, REGSAM view = 0) {
    HKEY key = nullptr;
    if (RegOpenKeyExW(root, path.c_str(), 0, KEY_QUERY_VALUE | view, &key) != ERROR_SUCCESS) return false;
    RegCloseKey(key);
    return true;
}

bool RemoveTree(HKEY root, const std::wstring& path) {
    LSTATUS status = RegDeleteTreeW(root, path.c_str());
    return status == ERROR_SUCCESS || status == ERROR_FILE_NOT_FOUND;
}

// The folder the module lies in, without a trailing separator: the
// library's help folder (it has no help file; the platform records one).
std::wstring FolderOf(const std::wstring& path) {
    std::size_t separator = path.find_last_of(L"\\/");
    return separator == std::wstring::npos ? std::wstring() : path.substr(0, separator);
}

// ---- the class ------------------------------------------------------------

// Software\Classes\CLSID\{...}: the class's own key, whose subkeys say
// which module serves it.
std::wstring ClassKeyPath() { return Classes + std::wstring(L"CLSID\\") + GuidText(CLSID_EVAL); }

std::wstring ProgIdKeyPath() { return Classes + std::wstring(ProgIdEval); }

HRESULT WriteClassKeys(HKEY root, const wchar_t* modulePath) {
    std::wstring classKey = ClassKeyPath();
    std::wstring progIdKey = ProgIdKeyPath();
    bool written = SetValue(root, progIdKey, nullptr, ClassName) &&
                   SetValue(root, progIdKey + L"\\CLSID", nullptr, GuidText(CLSID_EVAL)) &&
                   SetValue(root, classKey, nullptr, ClassName) &&
                   SetValue(root, classKey + L"\\ProgID", nullptr, ProgIdEval) &&
                   SetValue(root, classKey + L"\\InprocServer32", nullptr, modulePath) &&
                   SetValue(root, classKey + L"\\TypeLib", nullptr, GuidText(LIBID_Mintor)) &&
                   SetValue(root, classKey + L"\\Version", nullptr, TypeLibraryVersion);
    return written ? S_OK : SELFREG_E_CLASS;
}

// On 64-bit Windows the 32-bit and the 64-bit module can be registered side
// by side: each registry view has its own class key, but the ProgID key is
// one for both. The ProgID stays while the module of the other bitness
// still serves the class through it (on 32-bit Windows there is one view,
// and the class key just removed is not found).
HRESULT RemoveClassKeys(HKEY root) {
    REGSAM otherView = sizeof(void*) == 8 ? KEY_WOW64_32KEY : KEY_WOW64_64KEY;
    bool classRemoved = RemoveTree(root, ClassKeyPath());
    bool progIdRemoved =
        KeyExists(root, ClassKeyPath() + L"\\InprocServer32", otherView) || RemoveTree(root, ProgIdKeyPath());
    return classRemoved && progIdRemoved ? S_OK : SELFREG_E_CLASS;
}

// ---- the type library for the current user -----------------------------
// Written by the module itself: the platform's per-user call (Wine 8's
// among them) also writes each interface under the machine's keys of the
// other registry view, which a user without administrator rights cannot
// write and which per-user registration must leave alone.

struct Interface {
    GUID iid;
    std::wstring name;
};

// The library's dispatch interfaces, with their names.
std::vector<Interface> DispatchInterfaces(ITypeLib* library) {
    std::vector<Interface> found;
    for (UINT i = 0; i < library->GetTypeInfoCount(); ++i) {
        TYPEKIND kind;
        if (FAILED(library->GetTypeInfoType(i, &kind)) || kind != TKIND_DISPATCH) continue;
        ITypeInfo* info = nullptr;
        TYPEATTR* attributes = nullptr;
        BSTR name = nullptr;
        if (SUCCEEDED(library->GetTypeInfo(i, &info)) && SUCCEEDED(info->GetTypeAttr(&attributes)) &&
            SUCCEEDED(library->GetDocumentation(static_cast<INT>(i), &name, nullptr, nullptr, nullptr)))
            found.push_back({attributes->guid, name != nullptr ? name : L""});
        SysFreeString(name);
        if (attributes != nullptr) info->ReleaseTypeAttr(attributes);
        if (info != nullptr) info->Release();
    }
    return found;
}

// The name registration gives the library: its help string, or else its
// own name.
std::wstring LibraryTitle(ITypeLib* library) {
    BSTR name = nullptr;
    BSTR help = nullptr;
    library->GetDocumentation(-1, &name, &help, nullptr, nullptr);
    std::wstring title = help != nullptr && help[0] != L'\0' ? help : (name != nullptr ? name : L"");
    SysFreeString(name);
    SysFreeString(help);
    return title;
}

std::wstring VersionKey(const TLIBATTR& attributes) {
    wchar_t version[16] = {};
    wsprintfW(version, L"%u.%u", attributes.wMajorVerNum, attributes.wMinorVerNum);
    return std::wstring(Classes) + L"TypeLib\\" + GuidText(attributes.guid) + L"\\" + version;
}

// Under HKEY_CURRENT_USER\Software\Classes, the keys the platform's
// registration writes: the library's version key with its name, flags,
// help folder and this bitness's module, and for each dispatch interface
// its name, the system's automation marshaller as its proxy, and its
// library. False when a key cannot be written.
bool WriteUserTypeLibraryKeys(ITypeLib* library, const std::wstring& modulePath, const std::wstring& helpFolder) {
    TLIBATTR* attributes = nullptr;
    if (FAILED(library->GetLibAttr(&attributes))) return false;
    const std::wstring version = VersionKey(*attributes);
    wchar_t locale[16] = {};
    wchar_t flags[16] = {};
    wchar_t versionText[16] = {};
    wsprintfW(locale, L"%lx", static_cast<unsigned long>(attributes->lcid));
    wsprintfW(flags, L"%u", attributes->wLibFlags);
    wsprintfW(versionText, L"%u.%u", attributes->wMajorVerNum, attributes->wMinorVerNum);
    const std::wstring libid = GuidText(attributes->guid);
    library->ReleaseTLibAttr(attributes);

    const HKEY user = HKEY_CURRENT_USER;
    bool written = SetValue(user, version, nullptr, LibraryTitle(library)) &&
                   SetValue(user, version + L"\\FLAGS", nullptr, flags) &&
                   SetValue(user, version + L"\\HELPDIR", nullptr, helpFolder) &&
                   SetValue(user, version + L"\\" + locale + L"\\" + ModuleKindName, nullptr, modulePath);
    for (const Interface& entry : DispatchInterfaces(library)) {
        if (!written) break;
        const std::wstring key = std::wstring(Classes) + L"Interface\\" + GuidText(entry.iid);
        written = SetValue(user, key, nullptr, entry.name) &&
                  SetValue(user, key + L"\\ProxyStubClsid", nullptr, AutomationProxy) &&
                  SetValue(user, key + L"\\ProxyStubClsid32", nullptr, AutomationProxy) &&
                  SetValue(user, key + L"\\TypeLib", nullptr, libid) &&
                  SetValue(user, key + L"\\TypeLib", L"Version", versionText);
    }
    return written;
}

// The user's key of a tree, itself removed too.
bool RemoveUserTree(const std::wstring& path) {
    LSTATUS status = RegDeleteTreeW(HKEY_CURRENT_USER, path.c_str());
    if (status == ERROR_SUCCESS) status = RegDeleteKeyW(HKEY_CURRENT_USER, path.c_str());
    return status == ERROR_SUCCESS || status == ERROR_FILE_NOT_FOUND;
}

// Removes the library's keys and its interfaces' keys from the user's
// classes, the interfaces those the module's own library names.
HRESULT RemoveUserTypeLibraryKeys(const wchar_t* modulePath) {
    ITypeLib* library = nullptr;
    if (FAILED(LoadModuleTypeLibrary(modulePath, &library))) return E_FAIL;
    TLIBATTR* attributes = nullptr;
    bool removed = false;
    if (SUCCEEDED(library->GetLibAttr(&attributes))) {
        const std::wstring libraryKey = std::wstring(Classes) + L"TypeLib\\" + GuidText(attributes->guid);
        library->ReleaseTLibAttr(attributes);
        removed = RemoveUserTree(libraryKey);
        for (const Interface& entry : DispatchInterfaces(library))
            removed = RemoveUserTree(std::wstring(Classes) + L"Interface\\" + GuidText(entry.iid)) && removed;
    }
    library->Release();
    return removed ? S_OK : E_FAIL;
}

// ---- the type library -------------------------------------------------------

// Records the library embedded in modulePath: for the machine with the
// platform's own type-library registration, for the current user with the
// same keys written under the user's classes alone; each dispatch
// interface is entered with the system's automation proxy.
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

// Removes that record for this module's bitness. A library that is not
// registered for it is no failure.
HRESULT UnregisterModuleTypeLibrary(RegistryScope scope, const wchar_t* modulePath) {
    // On 64-bit Windows the library's keys and its interfaces' keys are one
    // set for both registry views, with a subkey for each bitness's module.
    // While the other module is still registered, only this module's subkey
    // goes: the platform's removal would take the interfaces' keys with it.
    HKEY root = RootOf(scope);
    std::wstring version = Classes + std::wstring(L"TypeLib\\") + GuidText(LIBID_Mintor) + L"\\" + TypeLibraryVersion;
    std::wstring locale = version + L"\\409\\";
    if (!KeyExists(root, locale + ModuleKindName)) return S_OK;
    std::wstring otherModule;
    if (ReadDefaultValue(root, locale + OtherKindName, otherModule)) {
        LSTATUS status = RegDeleteTreeW(root, (locale + ModuleKindName).c_str());
        if (status != ERROR_SUCCESS && status != ERROR_FILE_NOT_FOUND) return SELFREG_E_TYPELIB;
        // The help folder is the last registered module's; it becomes the
        // remaining one's, as its own registration would have written it.
        return SetValue(root, version + L"\\HELPDIR", nullptr, FolderOf(otherModule)) ? S_OK : SELFREG_E_TYPELIB;
    }
    HRESULT hr = E_FAIL;
    if (scope == RegistryScope::Machine) {
        hr = UnRegisterTypeLib(LIBID_Mintor, TypeLibraryMajor, TypeLibraryMinor, TypeLibraryLocale, ModuleKind);
    } else {
        hr = RemoveUserTypeLibraryKeys(modulePath);
    }
    return SUCCEEDED(hr) ? S_OK : SELFREG_E_TYPELIB;
}
}  // namespace

HRESULT RegisterModule(RegistryScope scope, const wchar_t* modulePath) {
    HRESULT hr = WriteClassKeys(RootOf(scope), modulePath);
    return FAILED(hr) ? hr : RegisterModuleTypeLibrary(scope, modulePath);
}

HRESULT UnregisterModule(RegistryScope scope, const wchar_t* modulePath) {
    HRESULT library = UnregisterModuleTypeLibrary(scope, modulePath);
    HRESULT classes = RemoveClassKeys(RootOf(scope));
    return FAILED(library) ? library : classes;
}

}  // namespace mintor
