// Several threads calling Eval on one object at the same moment, with no
// apartment to keep them apart: the module's own lock must. The same for
// the error a failed line raises, and for a line's result object: each
// reaches the thread whose line it was, and no other.
#include <algorithm>
#include <string>
#include <vector>

#include "groups.h"
#include "server_ids.h"
#include "server_module.h"
#include "test_log.h"

namespace {
constexpr int ThreadCount = 8;
constexpr int CallsPerThread = 3000;

struct Worker {
    IDispatch* eval;
    HANDLE start;
    int index;
    int wrong = 0;
    int failedCalls = 0;
    // The apartment the thread enters first: single- or multi-threaded.
    DWORD apartment = COINIT_MULTITHREADED;
};

// Each thread keeps a variable of its own and reads it back in the same
// line; a call that saw another thread's half-done line would go wrong.
DWORD WINAPI RunWorker(void* parameter) {
    auto& worker = *static_cast<Worker*>(parameter);
    WaitForSingleObject(worker.start, INFINITE);
    std::wstring name = L"mintorthread" + std::to_wstring(worker.index);
    for (int i = 0; i < CallsPerThread; ++i) {
        std::wstring line = name + L"=" + std::to_wstring(i) + L";" + name + L"*2+" + std::to_wstring(worker.index);
        double value = 0;
        if (FAILED(CallEval(worker.eval, line, value))) ++worker.failedCalls;
        else if (value != 2.0 * i + worker.index) ++worker.wrong;
    }
    return 0;
}
}  // namespace

// A name no thread defines, this thread's own for this call.
std::wstring UnknownName(const Worker& worker, int call) {
    return L"nothere" + std::to_wstring(worker.index) + L"x" + std::to_wstring(call);
}

// One failed line through EvalStrict: the exception must carry this
// thread's own name.
bool StrictFailureIsOwn(const Worker& worker, int call) {
    VARIANT result;
    EXCEPINFO exception;
    std::wstring name = UnknownName(worker, call);
    HRESULT hr = CallMember(worker.eval, DispidOf(L"EvalStrict"), name, result, &exception);
    bool own = hr == DISP_E_EXCEPTION && exception.bstrDescription != nullptr &&
               std::wstring(exception.bstrDescription) == L"Syntax Error: var " + name;
    SysFreeString(exception.bstrSource);
    SysFreeString(exception.bstrDescription);
    SysFreeString(exception.bstrHelpFile);
    VariantClear(&result);
    return own;
}

// One line through Evaluate: its result object must report this line,
// failed with this thread's name, or successful without a message and with
// the notes of its unmatched ")"s, as many as this thread's number makes
// them: the first at its offset in this line, the first eight kept and the
// rest counted.
bool ResultIsOwn(const Worker& worker, int call, bool fail) {
    std::wstring name = L"mintorthread" + std::to_wstring(worker.index);
    LONG closes = 1 + 2 * worker.index;
    std::wstring line =
        fail ? UnknownName(worker, call)
             : name + L"=" + std::to_wstring(call) + std::wstring(static_cast<std::size_t>(closes), L')');
    std::wstring message = fail ? L"Syntax Error: var " + line : L"";
    LONG kept = fail ? 0 : std::min<LONG>(closes, 8);
    LONG notKept = fail ? 0 : closes - kept;
    VARIANT result;
    if (CallMember(worker.eval, DispidOf(L"Evaluate"), line, result) != S_OK || V_VT(&result) != VT_DISPATCH) {
        VariantClear(&result);
        return false;
    }
    DISPPARAMS none{nullptr, nullptr, 0, 0};
    VARIANT failed, text, count, at, more, first;
    for (VARIANT* part : {&failed, &text, &count, &at, &more}) VariantInit(part);
    V_VT(&first) = VT_I4;
    V_I4(&first) = 0;
    DISPPARAMS index{&first, nullptr, 1, 0};
    IDispatch* report = V_DISPATCH(&result);
    report->Invoke(2, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_PROPERTYGET, &none, &failed, nullptr, nullptr);
    report->Invoke(3, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_PROPERTYGET, &none, &text, nullptr, nullptr);
    report->Invoke(4, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_PROPERTYGET, &none, &count, nullptr, nullptr);
    report->Invoke(8, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_PROPERTYGET, &none, &more, nullptr, nullptr);
    if (!fail) report->Invoke(6, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_PROPERTYGET, &index, &at, nullptr, nullptr);
    bool own = V_VT(&failed) == VT_BOOL && (V_BOOL(&failed) != VARIANT_FALSE) == fail && V_VT(&text) == VT_BSTR &&
               std::wstring(V_BSTR(&text)) == message && V_VT(&count) == VT_I4 && V_I4(&count) == kept &&
               V_VT(&more) == VT_I4 && V_I4(&more) == notKept &&
               (fail || (V_VT(&at) == VT_I4 && V_I4(&at) == static_cast<LONG>(line.size()) - closes));
    VariantClear(&text);
    VariantClear(&result);
    return own;
}

// Failing and succeeding lines in turn, through both ways of learning of
// the failure.
DWORD WINAPI RunErrorWorker(void* parameter) {
    auto& worker = *static_cast<Worker*>(parameter);
    CoInitializeEx(nullptr, worker.apartment);
    WaitForSingleObject(worker.start, INFINITE);
    for (int i = 0; i < CallsPerThread; ++i) {
        bool own = false;
        switch (i % 4) {
            case 0: own = StrictFailureIsOwn(worker, i); break;
            case 1: own = ResultIsOwn(worker, i, true); break;
            case 2: own = ResultIsOwn(worker, i, false); break;
            default: {
                VARIANT result;
                std::wstring line = std::to_wstring(i) + L"+" + std::to_wstring(worker.index);
                HRESULT hr = CallMember(worker.eval, DispidOf(L"EvalStrict"), line, result);
                own = hr == S_OK && V_VT(&result) == VT_R8 && V_R8(&result) == i + worker.index;
            }
        }
        if (!own) ++worker.wrong;
    }
    CoUninitialize();
    return 0;
}

// Runs ThreadCount threads of body on one object, every other one in a
// single-threaded apartment, and reports their wrong answers together.
void RunThreads(IDispatch* eval, LPTHREAD_START_ROUTINE body, const std::string& name) {
    HANDLE start = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    std::vector<Worker> workers;
    for (int i = 0; i < ThreadCount; ++i) {
        workers.push_back(Worker{eval, start, i});
        workers.back().apartment = i % 2 == 0 ? COINIT_APARTMENTTHREADED : COINIT_MULTITHREADED;
    }
    std::vector<HANDLE> threads;
    for (Worker& worker : workers) threads.push_back(CreateThread(nullptr, 0, body, &worker, 0, nullptr));
    SetEvent(start);
    WaitForMultipleObjects(static_cast<DWORD>(threads.size()), threads.data(), TRUE, INFINITE);
    int wrong = 0;
    for (std::size_t i = 0; i < threads.size(); ++i) {
        CloseHandle(threads[i]);
        wrong += workers[i].wrong;
    }
    CloseHandle(start);
    Expect(wrong == 0, name, std::to_string(wrong) + " answers that were not the thread's own");
}

void TestThreads(const std::wstring& dllPath) {
    WithEval(dllPath, "threads", [](LoadedServer&, IDispatch* eval) {
        RunThreads(eval, RunErrorWorker,
                   "threads: each error and each result reaches its own thread, in both kinds of apartment");
    });
    WithEval(dllPath, "threads", [](LoadedServer&, IDispatch* eval) {
        HANDLE start = CreateEventW(nullptr, TRUE, FALSE, nullptr);
        std::vector<Worker> workers;
        for (int i = 0; i < ThreadCount; ++i) workers.push_back(Worker{eval, start, i});
        std::vector<HANDLE> threads;
        for (Worker& worker : workers) threads.push_back(CreateThread(nullptr, 0, RunWorker, &worker, 0, nullptr));
        SetEvent(start);
        WaitForMultipleObjects(static_cast<DWORD>(threads.size()), threads.data(), TRUE, INFINITE);

        int wrong = 0;
        int failedCalls = 0;
        for (std::size_t i = 0; i < threads.size(); ++i) {
            CloseHandle(threads[i]);
            wrong += workers[i].wrong;
            failedCalls += workers[i].failedCalls;
        }
        CloseHandle(start);
        Expect(wrong == 0 && failedCalls == 0, "threads: concurrent calls on one object all correct",
               std::to_string(wrong) + " wrong results, " + std::to_string(failedCalls) + " failed calls");
    });
}

const GroupRegistrar Registered(L"threads", TestThreads);
