// The server module loaded straight into the test process, with no
// registration and no apartment in between, and calls of Eval through
// IDispatch::Invoke as automation clients make them.
#pragma once

#include <windows.h>
#include <ole2.h>

#include <string>
#include <string_view>

#include "test_log.h"

class LoadedServer {
public:
    explicit LoadedServer(const std::wstring& path);
    ~LoadedServer();
    LoadedServer(const LoadedServer&) = delete;
    LoadedServer& operator=(const LoadedServer&) = delete;

    bool Loaded() const { return m_hModule != nullptr; }
    // Frees the module now; the destructor then has nothing left to do.
    void Free();

    HRESULT GetClassObject(REFCLSID clsid, REFIID riid, void** object) const;
    HRESULT CanUnloadNow() const;
    HRESULT Install(BOOL install, const wchar_t* commandLine) const;
    // A new EVAL object, made through the class factory, which is released
    // again before this returns.
    HRESULT CreateEval(IDispatch** eval) const;

private:
    template <typename Function>
    Function Export(const char* name) const {
        return reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(m_hModule, name)));
    }
    HMODULE m_hModule = nullptr;
};

// Loads the module, makes one EVAL object for test, and releases it after;
// a module that gives no object is reported as the group's failure.
template <typename Test>
void WithEval(const std::wstring& dllPath, std::string_view group, Test&& test);

// The dispatch id of IEvaluator's member name, from the interface's table
// in the module's code.
DISPID DispidOf(const wchar_t* name);

// Invoke of dispatch id 1 with one argument, both flags set as scripts do
// when they use the result.
HRESULT CallEval(IDispatch* eval, VARIANT& argument, double& value);
HRESULT CallEval(IDispatch* eval, std::wstring_view expression, double& value);
// Invoke of any member with one string argument, both flags set; result
// and exception are the caller's, initialised here.
HRESULT CallMember(IDispatch* object, DISPID id, std::wstring_view expression, VARIANT& result,
                   EXCEPINFO* exception = nullptr);
// Reports the case name as passed when the call succeeds with expected.
void ExpectEval(IDispatch* eval, VARIANT& argument, double expected, std::string_view name);
void ExpectEval(IDispatch* eval, std::wstring_view expression, double expected, std::string_view name);
// The value of one line, or NaN when the call fails.
double EvalOrNaN(IDispatch* eval, std::wstring_view expression);

template <typename Test>
void WithEval(const std::wstring& dllPath, std::string_view group, Test&& test) {
    LoadedServer server(dllPath);
    IDispatch* eval = nullptr;
    HRESULT hr = server.CreateEval(&eval);
    Expect(eval != nullptr, std::string(group) + ": create", HexOf(hr));
    if (eval == nullptr) return;
    test(server, eval);
    eval->Release();
}
