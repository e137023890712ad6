/*
 * Writes and deletes the registry keys of a type library and its dispatch interfaces under the
 * current user's classes. Both entry points take the identifiers from the library they are given,
 * so removal finds the interface keys only if its library names the same interfaces as the one
 * recorded. Writing stops at the first failure and leaves earlier values in place; removal goes on
 * past a failure and reports it at the end.
 */
#include "user_typelib.h"

#include <vector>

namespace mintor {
namespace {
constexpr wchar_t Classes[] = L"Software\\Classes\\";
// The system's marshaller for dispatch interfaces.
constexpr wchar_t AutomationProxy[] = L"{00020420-0000-0000-C000-000000000046}";
// Must match the name in typelib_registration.cpp, which looks for this subkey before it removes
// anything.
constexpr const wchar_t* ModuleKindName = sizeof(void*) == 8 ? L"win64" : L"win32";

std::wstring GuidText(const GUID& guid) {
    wchar_t text[39] = {};
    StringFromGUID2(guid, text, 39);
    return text;
}

bool SetValue(const std::wstring& path, const wchar_t* name, const std::wstring& value) {
    // The size is in bytes and includes the terminator: "1.0" takes (3 + 1) * 2 = 8.
    auto bytes = static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t));
    return RegSetKeyValueW(HKEY_CURRENT_USER, path.c_str(), name, REG_SZ, value.c_str(), bytes) == ERROR_SUCCESS;
}

// A key already gone counts as removed, at either call, so removal can be repeated.
bool RemoveTree(const std::wstring& path) {
    LSTATUS status = RegDeleteTreeW(HKEY_CURRENT_USER, path.c_str());
    if (status == ERROR_SUCCESS) status = RegDeleteKeyW(HKEY_CURRENT_USER, path.c_str());
    return status == ERROR_SUCCESS || status == ERROR_FILE_NOT_FOUND;
}

// Holds copies, so an entry outlives the type information it was read from.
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
        // Runs after partial success too: SysFreeString accepts null, and attributes is set only
        // when info is. The attributes go first, as info must still exist to release them.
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
    // Index -1 asks for the library itself, not one of its types.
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
}  // namespace

bool WriteUserTypeLibraryKeys(ITypeLib* library, const std::wstring& modulePath, const std::wstring& helpFolder) {
    TLIBATTR* attributes = nullptr;
    if (FAILED(library->GetLibAttr(&attributes))) return false;
    const std::wstring version = VersionKey(*attributes);
    wchar_t locale[16] = {};
    wchar_t flags[16] = {};
    wchar_t versionText[16] = {};
    // Hexadecimal without a prefix: 0x409 becomes "409", the key name UnregisterModuleTypeLibrary
    // looks under.
    wsprintfW(locale, L"%lx", static_cast<unsigned long>(attributes->lcid));
    wsprintfW(flags, L"%u", attributes->wLibFlags);
    wsprintfW(versionText, L"%u.%u", attributes->wMajorVerNum, attributes->wMinorVerNum);
    const std::wstring libid = GuidText(attributes->guid);
    // The attributes end here, so everything needed later is copied above.
    library->ReleaseTLibAttr(attributes);

    bool written = SetValue(version, nullptr, LibraryTitle(library)) && SetValue(version + L"\\FLAGS", nullptr, flags) &&
                   SetValue(version + L"\\HELPDIR", nullptr, helpFolder) &&
                   SetValue(version + L"\\" + locale + L"\\" + ModuleKindName, nullptr, modulePath);
    for (const Interface& entry : DispatchInterfaces(library)) {
        if (!written) break;
        const std::wstring key = std::wstring(Classes) + L"Interface\\" + GuidText(entry.iid);
        // The TypeLib key and its Version lead the automation proxy to the library that describes
        // the interface, which it needs for marshalling.
        written = SetValue(key, nullptr, entry.name) && SetValue(key + L"\\ProxyStubClsid", nullptr, AutomationProxy) &&
                  SetValue(key + L"\\ProxyStubClsid32", nullptr, AutomationProxy) &&
                  SetValue(key + L"\\TypeLib", nullptr, libid) && SetValue(key + L"\\TypeLib", L"Version", versionText);
    }
    return written;
}

bool RemoveUserTypeLibraryKeys(ITypeLib* library) {
    TLIBATTR* attributes = nullptr;
    if (FAILED(library->GetLibAttr(&attributes))) return false;
    const std::wstring libraryKey = std::wstring(Classes) + L"TypeLib\\" + GuidText(attributes->guid);
    library->ReleaseTLibAttr(attributes);
    // Takes the whole library key, with its versions and both platform subkeys;
    // UnregisterModuleTypeLibrary comes here only when it reads no module path for the other
    // platform.
    bool removed = RemoveTree(libraryKey);
    // RemoveTree stands left of the &&, so an earlier failure does not keep the remaining keys
    // from being tried.
    for (const Interface& entry : DispatchInterfaces(library))
        removed = RemoveTree(std::wstring(Classes) + L"Interface\\" + GuidText(entry.iid)) && removed;
    return removed;
}

}  // namespace mintor
