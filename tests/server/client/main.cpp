// Test client for Mintor.dll, run under Wine by run.sh:
//   mintor_server_test <Windows path of Mintor.dll> <group> [arguments]
//   mintor_server_test --groups
// Prints one PASS or FAIL line per case and exits with the count of
// failures; --groups prints "group NAME ARGUMENTS" for every registered
// group, the count of words it takes after its name.
#include <windows.h>
#include <ole2.h>

#include <cstdio>
#include <string>
#include <vector>

#include "groups.h"
#include "test_log.h"

namespace {
const TestGroup* FindGroup(const std::wstring& name, std::size_t argumentCount) {
    static const std::vector<TestGroup> groups = RegisteredGroups();
    for (const TestGroup& group : groups) {
        if (group.name == name && group.argumentCount == argumentCount) return &group;
    }
    return nullptr;
}

int ListGroups() {
    for (const TestGroup& group : RegisteredGroups())
        std::printf("group %s %zu\n", Utf8Of(group.name).c_str(), group.argumentCount);
    std::fputs("END\n", stdout);
    return 0;
}
}  // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc == 2 && std::wstring(argv[1]) == L"--groups") return ListGroups();
    if (argc < 3) {
        std::fputs("usage: mintor_server_test <Mintor.dll> <group> [arguments] | --groups\n", stderr);
        return 2;
    }
    std::vector<std::wstring> arguments(argv + 3, argv + argc);
    const TestGroup* group = FindGroup(argv[2], arguments.size());
    if (group == nullptr) {
        Expect(false, "client: known group", Utf8Of(argv[2]));
        return 2;
    }
    // The module is used without the platform's activation, as a client
    // that loads it itself would; COM is still started for the automation
    // helpers (BSTR, VARIANT coercion, type libraries).
    CoInitializeEx(nullptr, COINIT_MULTITHREADED);
    group->run(argv[1], arguments);
    CoUninitialize();
    std::fputs("END\n", stdout);
    return FailureCount() == 0 ? 0 : 1;
}
