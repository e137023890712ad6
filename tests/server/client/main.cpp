// Test client for Mintor.dll, run under Wine by run.sh:
//   mintor_server_test <Windows path of Mintor.dll> <group> [arguments]
// Prints one PASS or FAIL line per case and exits with the count of failures.
#include <windows.h>
#include <ole2.h>

#include <cstdio>
#include <string>

#include "groups.h"
#include "test_log.h"

namespace {
bool RunGroup(const std::wstring& group, const std::wstring& dll, int argc, wchar_t** argv) {
    if (group == L"module") TestModule(dll);
    else if (group == L"dispatch") TestDispatch(dll);
    else if (group == L"evaluator") TestEvaluator(dll);
    else if (group == L"arguments") TestArguments(dll);
    else if (group == L"reading") TestReading(dll);
    else if (group == L"narrowing") TestNarrowing(dll);
    else if (group == L"threads") TestThreads(dll);
    else if (group == L"typelib") TestTypeLibrary(dll);
    else if (group == L"version") TestVersionResource(dll);
    else if (group == L"registration-failure") TestRegistrationFailure(dll);
    else if (group == L"keys" && argc == 5) TestRegistryKeys(dll, argv[3], argv[4]);
    else return false;
    return true;
}
}  // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc < 3) {
        std::fputs("usage: mintor_server_test <Mintor.dll> <group> [arguments]\n", stderr);
        return 2;
    }
    // The module is used without the platform's activation, as a client
    // that loads it itself would; COM is still started for the automation
    // helpers (BSTR, VARIANT coercion, type libraries).
    CoInitializeEx(nullptr, COINIT_MULTITHREADED);
    bool known = RunGroup(argv[2], argv[1], argc, argv);
    CoUninitialize();
    if (!known) {
        Expect(false, "client: known group", Utf8Of(argv[2]));
        return 2;
    }
    std::fputs("END\n", stdout);
    return FailureCount() == 0 ? 0 : 1;
}
