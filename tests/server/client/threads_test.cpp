// Several threads calling Eval on one object at the same moment, with no
// apartment to keep them apart: the module's own lock must.
#include <string>
#include <vector>

#include "groups.h"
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

void TestThreads(const std::wstring& dllPath) {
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
