// The application object of the module: it knows the module's handle.
#pragma once

#include <windows.h>

#include <string>

namespace mintor {

class CEvalApp {
public:
    // Called once the module's static objects exist; FALSE would make the
    // load fail.
    BOOL InitInstance();

    void SetInstance(HINSTANCE instance) { m_hInstance = instance; }
    // The full path of the module file, for its registration; empty when the
    // system cannot tell it.
    std::wstring ModulePath() const;

private:
    HINSTANCE m_hInstance = nullptr;
};

}  // namespace mintor
