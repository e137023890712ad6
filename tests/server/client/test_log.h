// What a test case reports: one line each, "PASS <case>" or
// "FAIL <case>: <detail>", which run.sh counts.
#pragma once

#include <windows.h>

#include <string>
#include <string_view>

void Expect(bool ok, std::string_view name, std::string_view detail = {});
int FailureCount();

// Texts for failure details.
std::string HexOf(HRESULT hr);
std::string Utf8Of(std::wstring_view text);
std::string NumberOf(double value);
