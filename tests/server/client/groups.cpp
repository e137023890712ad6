#include "groups.h"

#include <algorithm>

namespace {
// Built on first use: the registrars of the other files run before main in
// an order of their own, and each must find the list ready.
std::vector<TestGroup>& Groups() {
    static std::vector<TestGroup> groups;
    return groups;
}
}  // namespace

GroupRegistrar::GroupRegistrar(const wchar_t* name, Plain run) {
    Groups().push_back(
        {name, 0, [run](const std::wstring& dllPath, const std::vector<std::wstring>&) { run(dllPath); }});
}

GroupRegistrar::GroupRegistrar(const wchar_t* name, WithTwoWords run) {
    Groups().push_back({name, 2, [run](const std::wstring& dllPath, const std::vector<std::wstring>& words) {
                            run(dllPath, words.at(0), words.at(1));
                        }});
}

std::vector<TestGroup> RegisteredGroups() {
    std::vector<TestGroup> groups = Groups();
    std::sort(groups.begin(), groups.end(), [](const TestGroup& a, const TestGroup& b) { return a.name < b.name; });
    return groups;
}
