// The groups of cases of the test client; each loads the module itself.
#pragma once

#include <string>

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
