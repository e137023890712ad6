#include "eval_app.h"

namespace mintor {

// The factories need nothing here: each listed itself when it was built.
BOOL CEvalApp::InitInstance() { return TRUE; }

std::wstring CEvalApp::ModulePath() const {
    // Room for the longest path the system allows.
    std::wstring path(32768, L'\0');
    DWORD length = GetModuleFileNameW(m_hInstance, path.data(), static_cast<DWORD>(path.size()));
    if (length == 0 || length >= path.size()) return {};
    path.resize(length);
    return path;
}

}  // namespace mintor
