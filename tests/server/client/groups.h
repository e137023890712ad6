// The groups of cases of the test client. Each *_test.cpp registers its
// groups with a GroupRegistrar at namespace scope, so a group exists once
// its file is built (CMake builds every client/*_test.cpp and refuses a
// file that registers none); main.cpp runs a group by name and lists them
// all for run.sh, which runs every listed group that takes no arguments.
#pragma once

#include <functional>
#include <string>
#include <vector>

struct TestGroup {
    std::wstring name;
    // The words after the group's name on the command line; run.sh runs
    // the groups without any, and those with some where it knows them.
    std::size_t argumentCount;
    std::function<void(const std::wstring& dllPath, const std::vector<std::wstring>& arguments)> run;
};

class GroupRegistrar {
public:
    using Plain = void (*)(const std::wstring& dllPath);
    using WithTwoWords = void (*)(const std::wstring& dllPath, const std::wstring& first, const std::wstring& second);
    GroupRegistrar(const wchar_t* name, Plain run);
    GroupRegistrar(const wchar_t* name, WithTwoWords run);
};

// Every registered group, in name order.
std::vector<TestGroup> RegisteredGroups();

void TestModule(const std::wstring& dllPath);
void TestDispatch(const std::wstring& dllPath);
void TestEvaluator(const std::wstring& dllPath);
void TestArguments(const std::wstring& dllPath);
void TestNarrowing(const std::wstring& dllPath);
// The server's reader of result texts against the engine's, in this
// process (the path is not used).
void TestReading(const std::wstring& dllPath);
void TestThreads(const std::wstring& dllPath);
void TestTypeLibrary(const std::wstring& dllPath);
void TestVersionResource(const std::wstring& dllPath);
void TestRegistrationFailure(const std::wstring& dllPath);
// The keys a registration leaves, read from the registry of this process's
// bitness: scope "machine" or "user", state "present", "absent" or
// "class-absent" (this view's class key gone, the shared ProgID kept).
void TestRegistryKeys(const std::wstring& dllPath, const std::wstring& scope, const std::wstring& state);
