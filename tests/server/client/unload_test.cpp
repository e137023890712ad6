// The module loaded and unloaded over and over, as a host whose
// CoFreeUnusedLibraries unloads it while idle does: what the module and its
// statically linked runtime take from the process's heaps must all come
// back at each unload. The heaps' busy bytes are counted by walking them.
#include <string>

#include "groups.h"
#include "server_ids.h"
#include "server_module.h"
#include "test_log.h"

namespace {
constexpr int Cycles = 1000;
// Every this many cycles, a table large enough to be split over threads.
constexpr int ThreadedEvery = 100;
constexpr ULONG ThreadedRows = 40000;
// Room for the system's own bookkeeping to move between two walks; a
// single byte lost at each unload would be a thousand.
constexpr long long Slack = 512;

long long BusyHeapBytes() {
    HANDLE heaps[64];
    const DWORD count = GetProcessHeaps(64, heaps);
    long long busy = 0;
    for (DWORD i = 0; i < count && i < 64; ++i) {
        if (!HeapLock(heaps[i])) continue;
        PROCESS_HEAP_ENTRY entry{};
        while (HeapWalk(heaps[i], &entry)) {
            if (entry.wFlags & PROCESS_HEAP_ENTRY_BUSY) busy += entry.cbData;
        }
        HeapUnlock(heaps[i]);
    }
    return busy;
}

// A table of rows by one column of numbers, for EvalColumns.
void ColumnCall(IDispatch* eval, ULONG rows) {
    SAFEARRAYBOUND bounds[2] = {{rows, 1}, {1, 1}};
    SAFEARRAY* cells = SafeArrayCreate(VT_R8, 2, bounds);
    SAFEARRAY* names = SafeArrayCreateVector(VT_BSTR, 0, 1);
    LONG first = 0;
    BSTR name = SysAllocString(L"a");
    SafeArrayPutElement(names, &first, name);
    SysFreeString(name);
    VARIANT arguments[3];
    V_VT(&arguments[0]) = VT_ARRAY | VT_R8;
    V_ARRAY(&arguments[0]) = cells;
    V_VT(&arguments[1]) = VT_ARRAY | VT_BSTR;
    V_ARRAY(&arguments[1]) = names;
    V_VT(&arguments[2]) = VT_BSTR;
    V_BSTR(&arguments[2]) = SysAllocString(L"a+1");
    DISPPARAMS params{arguments, nullptr, 3, 0};
    VARIANT result;
    VariantInit(&result);
    eval->Invoke(DispidOf(L"EvalColumns"), IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_METHOD, &params, &result, nullptr,
                 nullptr);
    VariantClear(&result);
    for (VARIANT& argument : arguments) VariantClear(&argument);
}

// One load, the module's work through each kind of call, one unload.
bool Cycle(const std::wstring& dllPath, int cycle) {
    LoadedServer server(dllPath);
    IDispatch* eval = nullptr;
    server.CreateEval(&eval);
    if (eval == nullptr) return false;
    const double value = EvalOrNaN(eval, L"x1=2;x1*3");
    VARIANT result;
    CallMember(eval, DispidOf(L"Evaluate"), L"(1+2))", result);
    VariantClear(&result);
    EXCEPINFO exception;
    CallMember(eval, DispidOf(L"EvalStrict"), L"y", result, &exception);
    SysFreeString(exception.bstrSource);
    SysFreeString(exception.bstrDescription);
    VariantClear(&result);
    ITypeInfo* info = nullptr;
    eval->GetTypeInfo(0, LOCALE_USER_DEFAULT, &info);
    if (info != nullptr) info->Release();
    ColumnCall(eval, cycle % ThreadedEvery == 0 ? ThreadedRows : 10);
    eval->Release();
    server.Free();
    return value == 6 && GetModuleHandleW(dllPath.c_str()) == nullptr;
}
}  // namespace

void TestUnloading(const std::wstring& dllPath) {
    // The first cycles fill what the system keeps once a process has used
    // automation (its string cache, the loaded type libraries' list).
    bool ok = Cycle(dllPath, 0) && Cycle(dllPath, 1);
    const long long before = BusyHeapBytes();
    for (int cycle = 0; cycle < Cycles && ok; ++cycle) ok = Cycle(dllPath, cycle);
    const long long after = BusyHeapBytes();
    Expect(ok, "unloading: " + std::to_string(Cycles) + " loads, calls and unloads");
    Expect(after - before <= Slack,
           "unloading: the heaps' busy bytes after " + std::to_string(Cycles) + " load and unload cycles as before",
           std::to_string(before) + " before, " + std::to_string(after) + " after");
}

const GroupRegistrar Registered(L"unloading", TestUnloading);
