// The module's version resource, read back as installers and Explorer read it.
#include <string>
#include <vector>

#include "groups.h"
#include "test_log.h"

namespace {
// The pointer VerQueryValueW hands back points into the caller's block rather than to a copy, so
// it holds only while that buffer lives. The same goes for the other queries on the block.
void TestFixedPart(const void* block) {
    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT length = 0;
    // Root query. The length test ensures a whole VS_FIXEDFILEINFO is there before a field is
    // read.
    bool found = VerQueryValueW(block, L"\\", reinterpret_cast<void**>(&fixed), &length) && length >= sizeof *fixed;
    // Each version is two DWORDs of two 16-bit halves: 0x00010000 gives 1 and 0, 0x00000001 gives
    // 0 and 1, hence 1.0.0.1. The leading found keeps a null pointer from being dereferenced.
    Expect(found && fixed->dwSignature == VS_FFI_SIGNATURE && fixed->dwFileVersionMS == 0x00010000 &&
               fixed->dwFileVersionLS == 0x00000001 && fixed->dwProductVersionMS == 0x00010000 &&
               fixed->dwProductVersionLS == 0x00000001 && fixed->dwFileFlagsMask == 0x3F && fixed->dwFileFlags == 0 &&
               fixed->dwFileOS == VOS__WINDOWS32 && fixed->dwFileType == VFT_DLL,
           "version: 1.0.0.1, no flags, 32-bit Windows, a DLL");
}

void TestTranslation(const void* block) {
    WORD* translation = nullptr;
    UINT length = 0;
    bool found = VerQueryValueW(block, L"\\VarFileInfo\\Translation", reinterpret_cast<void**>(&translation), &length);
    // Length is in bytes here, so 4 means exactly one language and code page pair. Put together as
    // hex, the pair forms the 040904B0 key that TestStrings looks under.
    Expect(found && length == 4 && translation[0] == 0x0409 && translation[1] == 0x04B0,
           "version: translation 0x0409, 0x04B0");
}

// Both resources under id 1 in English (United States), where the
// platform's loaders look first.
void TestResourceLanguage(const std::wstring& dllPath) {
    // Mapped as data, so the DLL's entry point doesn't run and its imports aren't resolved.
    HMODULE file = LoadLibraryExW(dllPath.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    // Primary language 0x09 with sublanguage 0x01 shifted left by 10 gives 0x0409.
    WORD english = MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US);
    bool found = file != nullptr && FindResourceExW(file, L"TYPELIB", MAKEINTRESOURCEW(1), english) != nullptr &&
                 FindResourceExW(file, RT_VERSION, MAKEINTRESOURCEW(1), english) != nullptr;
    // Released before the Expect, since only the boolean result is needed from here on.
    if (file != nullptr) FreeLibrary(file);
    Expect(found, "version: TYPELIB 1 and VERSION 1 resources in language 0x409");
}

void TestStrings(const void* block) {
    struct Entry {
        const wchar_t* name;
        const wchar_t* value;  // null: any text but an empty one
    };
    const Entry entries[] = {
        {L"CompanyName", L""},
        {L"FileDescription", L"Mintor DLL"},
        {L"FileVersion", L"1, 0, 0, 1"},
        {L"InternalName", L"Mintor"},
        {L"LegalCopyright", nullptr},
        {L"LegalTrademarks", L""},
        {L"OriginalFilename", L"Mintor.DLL"},
        {L"ProductName", L"Mintor Dynamic Link Library"},
        {L"ProductVersion", L"1, 0, 0, 1"},
        {L"OLESelfRegister", L""},
    };
    for (const Entry& entry : entries) {
        // For CompanyName this yields \StringFileInfo\040904B0\CompanyName.
        std::wstring path = std::wstring(L"\\StringFileInfo\\040904B0\\") + entry.name;
        wchar_t* text = nullptr;
        UINT length = 0;
        bool found = VerQueryValueW(block, path.c_str(), reinterpret_cast<void**>(&text), &length) && text != nullptr;
        std::wstring value;
        // For strings the length counts characters, and wcsnlen stops at the terminator or at that
        // length, whichever comes first, so a terminator isn't compared as text.
        if (found) value.assign(text, wcsnlen(text, length));
        bool ok = found && (entry.value != nullptr ? value == entry.value : !value.empty());
        Expect(ok, "version: " + Utf8Of(entry.name), found ? "\"" + Utf8Of(value) + "\"" : "missing");
    }
}
}  // namespace

void TestVersionResource(const std::wstring& dllPath) {
    DWORD size = GetFileVersionInfoSizeW(dllPath.c_str(), nullptr);
    // With size 0 the vector is empty, and the short-circuit below skips the read.
    std::vector<unsigned char> block(size);
    bool read = size != 0 && GetFileVersionInfoW(dllPath.c_str(), 0, size, block.data());
    // Runs ahead of the early return because it opens the DLL by path and doesn't use the block,
    // so its result is reported even when the version data can't be read.
    TestResourceLanguage(dllPath);
    Expect(read, "version: resource present");
    if (!read) return;
    TestFixedPart(block.data());
    TestTranslation(block.data());
    TestStrings(block.data());
}

const GroupRegistrar Registered(L"version", TestVersionResource);
