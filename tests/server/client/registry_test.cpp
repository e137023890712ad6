// What registration leaves in the registry, and how a failed write is told.
#include <string>

#include <olectl.h>

#include "groups.h"
#include "server_ids.h"
#include "server_module.h"
#include "test_log.h"

namespace {
std::wstring ClsidText() {
    wchar_t text[39] = {};
    StringFromGUID2(mintor::CLSID_EVAL, text, 39);
    return text;
}

const std::wstring ClassKey = L"Software\\Classes\\CLSID\\" + ClsidText();
const std::wstring ProgIdKey = std::wstring(L"Software\\Classes\\") + mintor::ProgIdEval;

bool KeyExists(HKEY root, const std::wstring& path) {
    HKEY key = nullptr;
    if (RegOpenKeyExW(root, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
    RegCloseKey(key);
    return true;
}

// The key's value of the given name (the default value for null), or
// nothing when there is no such key or value.
bool ReadValue(HKEY root, const std::wstring& path, const wchar_t* name, std::wstring& value) {
    wchar_t text[1024] = {};
    DWORD bytes = sizeof text - sizeof(wchar_t);
    if (RegGetValueW(root, path.c_str(), name, RRF_RT_REG_SZ, nullptr, text, &bytes) != ERROR_SUCCESS) return false;
    value = text;
    return true;
}

bool SameText(const std::wstring& a, const std::wstring& b) {
    return CompareStringOrdinal(a.c_str(), -1, b.c_str(), -1, TRUE) == CSTR_EQUAL;
}

void ExpectKeysPresent(HKEY root, const std::string& scope, const std::wstring& dllPath) {
    std::wstring server, progId, clsid, unused;
    bool found = ReadValue(root, ClassKey + L"\\InprocServer32", nullptr, server);
    Expect(found && SameText(server, dllPath), scope + ": InprocServer32 names the module", Utf8Of(server));
    Expect(found && !ReadValue(root, ClassKey + L"\\InprocServer32", L"ThreadingModel", unused),
           scope + ": no threading model declared");
    Expect(ReadValue(root, ClassKey + L"\\ProgID", nullptr, progId) && progId == mintor::ProgIdEval,
           scope + ": the class names its ProgID", Utf8Of(progId));
    Expect(ReadValue(root, ProgIdKey + L"\\CLSID", nullptr, clsid) && clsid == ClsidText(),
           scope + ": the ProgID leads to the class id", Utf8Of(clsid));
}
}  // namespace

// The keys a registration leaves, read from the registry of this process's
// bitness: scope "machine" or "user", state "present", "absent" or
// "class-absent" (this view's class key gone, the shared ProgID kept).
void TestRegistryKeys(const std::wstring& dllPath, const std::wstring& scope, const std::wstring& state) {
    HKEY root = scope == L"user" ? HKEY_CURRENT_USER : HKEY_LOCAL_MACHINE;
    std::string label = "keys " + Utf8Of(scope);
    if (state == L"present") return ExpectKeysPresent(root, label, dllPath);
    // The module of the other bitness still registered: the ProgID stays for it.
    if (state == L"class-absent") {
        std::wstring clsid;
        return Expect(!KeyExists(root, ClassKey) && ReadValue(root, ProgIdKey + L"\\CLSID", nullptr, clsid),
                      label + ": class key removed, the ProgID kept for the other bitness");
    }
    Expect(!KeyExists(root, ClassKey) && !KeyExists(root, ProgIdKey), label + ": class and ProgID keys removed");
}

// A key that cannot take the registration's subkeys: a volatile key only
// takes volatile ones. Registration must say that it failed, and removal
// must still clear everything.
void TestRegistrationFailure(const std::wstring& dllPath) {
    LoadedServer server(dllPath);
    if (!server.Loaded()) return Expect(false, "registration: LoadLibrary");
    HKEY key = nullptr;
    RegDeleteTreeW(HKEY_CURRENT_USER, ClassKey.c_str());
    LSTATUS status = RegCreateKeyExW(HKEY_CURRENT_USER, ClassKey.c_str(), 0, nullptr, REG_OPTION_VOLATILE,
                                     KEY_ALL_ACCESS, nullptr, &key, nullptr);
    if (key != nullptr) RegCloseKey(key);
    Expect(status == ERROR_SUCCESS, "registration: fixture's volatile class key");

    HRESULT hr = server.Install(TRUE, L"user");
    Expect(hr == SELFREG_E_CLASS, "registration: a failed write is reported", HexOf(hr));
    hr = server.Install(FALSE, L"user");
    Expect(hr == S_OK && !KeyExists(HKEY_CURRENT_USER, ClassKey) && !KeyExists(HKEY_CURRENT_USER, ProgIdKey),
           "registration: removal clears a half-written registration", HexOf(hr));
    hr = server.Install(TRUE, L"everyone");
    Expect(hr == E_INVALIDARG, "registration: an unknown scope is refused", HexOf(hr));
}

const GroupRegistrar RegisteredKeys(L"keys", TestRegistryKeys);
const GroupRegistrar RegisteredFailure(L"registration-failure", TestRegistrationFailure);
