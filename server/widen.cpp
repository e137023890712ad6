#include "widen.h"

namespace mintor {
namespace {
// 0x80 to 0x9F; every other byte is the UTF-16 code unit of the same value.
constexpr wchar_t HighControls[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

wchar_t WideOf(char byte) {
    auto code = static_cast<unsigned char>(byte);
    return code >= 0x80 && code < 0xA0 ? HighControls[code - 0x80] : static_cast<wchar_t>(code);
}

void Widen(std::string_view text, wchar_t* out) {
    for (char byte : text) *out++ = WideOf(byte);
}
}  // namespace

std::wstring WidenFromWindows1252(std::string_view text) {
    std::wstring wide(text.size(), L'\0');
    Widen(text, wide.data());
    return wide;
}

BSTR AllocWidenedString(std::string_view text) {
    BSTR wide = SysAllocStringLen(nullptr, static_cast<UINT>(text.size()));
    if (wide != nullptr) Widen(text, wide);
    return wide;
}

}  // namespace mintor
