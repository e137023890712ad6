// The module's life: handing out the factory, refusing to unload while in
// use, and starting afresh after an unload.
#include "groups.h"
#include "server_ids.h"
#include "server_module.h"
#include "test_log.h"

namespace {
const GUID OtherClsid = {0x0AB2C4E6, 0x1357, 0x4A2B, {0x9C, 0x0D, 0x1E, 0x2F, 0x30, 0x41, 0x52, 0x63}};

void TestClassObjectLookup(const LoadedServer& server) {
    void* object = reinterpret_cast<void*>(1);
    HRESULT hr = server.GetClassObject(OtherClsid, IID_IClassFactory, &object);
    Expect(hr == CLASS_E_CLASSNOTAVAILABLE && object == nullptr, "module: DllGetClassObject for another class id",
           HexOf(hr));

    IClassFactory* factory = nullptr;
    hr = server.GetClassObject(mintor::CLSID_EVAL, IID_IClassFactory, reinterpret_cast<void**>(&factory));
    Expect(hr == S_OK && factory != nullptr, "module: DllGetClassObject for EVAL", HexOf(hr));
    if (factory == nullptr) return;
    IUnknown* outer = factory;  // any object will do: aggregation is refused
    IDispatch* eval = nullptr;
    hr = factory->CreateInstance(outer, IID_IUnknown, reinterpret_cast<void**>(&eval));
    Expect(hr == CLASS_E_NOAGGREGATION && eval == nullptr, "module: factory refuses aggregation", HexOf(hr));
    factory->Release();
}

// Every reason to stay loaded keeps the module busy on its own.
void TestCanUnloadNow(const LoadedServer& server) {
    Expect(server.CanUnloadNow() == S_OK, "module: free when nothing is held");

    IClassFactory* factory = nullptr;
    server.GetClassObject(mintor::CLSID_EVAL, IID_IClassFactory, reinterpret_cast<void**>(&factory));
    if (factory == nullptr) return;
    Expect(server.CanUnloadNow() == S_FALSE, "module: busy while the factory is held");
    IDispatch* first = nullptr;
    IDispatch* second = nullptr;
    factory->CreateInstance(nullptr, IID_IDispatch, reinterpret_cast<void**>(&first));
    factory->CreateInstance(nullptr, IID_IDispatch, reinterpret_cast<void**>(&second));
    factory->LockServer(TRUE);
    factory->Release();
    Expect(server.CanUnloadNow() == S_FALSE, "module: busy while objects and a server lock live");
    factory->LockServer(FALSE);
    if (first != nullptr) first->Release();
    Expect(server.CanUnloadNow() == S_FALSE, "module: busy while one object of two lives");
    if (second != nullptr) second->Release();
    Expect(server.CanUnloadNow() == S_OK, "module: free after the last release");
}

void TestUnloadForgetsVariables(const std::wstring& dllPath) {
    LoadedServer server(dllPath);
    IDispatch* eval = nullptr;
    server.CreateEval(&eval);
    if (eval == nullptr) return Expect(false, "module: reload", "no object");
    double defined = EvalOrNaN(eval, L"mintorkept=42");
    // The type library read for the object's type information must not
    // keep the module loaded either.
    ITypeInfo* info = nullptr;
    eval->GetTypeInfo(0, LOCALE_USER_DEFAULT, &info);
    if (info != nullptr) info->Release();
    eval->Release();
    server.Free();
    bool unloaded = GetModuleHandleW(dllPath.c_str()) == nullptr;

    LoadedServer reloaded(dllPath);
    reloaded.CreateEval(&eval);
    if (eval == nullptr) return Expect(false, "module: reload", "no object after reload");
    double after = EvalOrNaN(eval, L"mintorkept");
    eval->Release();
    Expect(defined == 42 && info != nullptr && unloaded && after == 0,
           "module: a variable is gone after unload and reload, type information read or not",
           "before " + NumberOf(defined) + ", after " + NumberOf(after) + (unloaded ? "" : ", module stayed loaded"));
}
}  // namespace

void TestModule(const std::wstring& dllPath) {
    {
        LoadedServer server(dllPath);
        Expect(server.Loaded(), "module: LoadLibrary", std::to_string(GetLastError()));
        if (!server.Loaded()) return;
        TestClassObjectLookup(server);
        TestCanUnloadNow(server);
    }
    TestUnloadForgetsVariables(dllPath);
}

const GroupRegistrar Registered(L"module", TestModule);
