#include "widen.h"

#include "windows1252.h"

namespace mintor {
namespace {
wchar_t WideOf(char byte) {
    auto code = static_cast<unsigned char>(byte);
    return code >= 0x80 && code < 0xA0 ? Windows1252HighControls[code - 0x80] : static_cast<wchar_t>(code);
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
