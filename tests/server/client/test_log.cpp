/*
 * Writes each test outcome to stdout as one line, counts the failures for FailureCount, and
 * formats values for the failure details.
 */
#include "test_log.h"

#include <cstdio>

namespace {
int failures = 0;
}

void Expect(bool ok, std::string_view name, std::string_view detail) {
    std::string line = ok ? "PASS " : "FAIL ";
    line += name;
    if (!ok && !detail.empty()) {
        line += ": ";
        line += detail;
    }
    line += '\n';
    std::fputs(line.c_str(), stdout);
    // Flushed line by line, so that results already reported survive a crash in a later case.
    std::fflush(stdout);
    if (!ok) ++failures;
}

int FailureCount() { return failures; }

std::string HexOf(HRESULT hr) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%08lX", static_cast<unsigned long>(hr));
    return text;
}

std::string Utf8Of(std::wstring_view text) {
    int length = static_cast<int>(text.size());
    int bytes = WideCharToMultiByte(CP_UTF8, 0, text.data(), length, nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<std::size_t>(bytes), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), length, out.data(), bytes, nullptr, nullptr);
    return out;
}

std::string NumberOf(double value) {
    char text[32];
    // Seventeen significant digits tell any two different doubles apart: 0.1 prints as
    // 0.10000000000000001.
    std::snprintf(text, sizeof text, "%.17g", value);
    return text;
}
