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
