/*
 * Both branches start threads for parts 1 and up, run part 0 and then the parts left without a
 * thread on the caller, and join last.
 */
#include "parallel_parts.h"

#include <vector>

#ifdef _WIN32
#include <windows.h>

namespace {
struct PartCall {
    const std::function<void(std::size_t)>* part;
    std::size_t index;
};

DWORD WINAPI RunPartCall(LPVOID parameter) {
    const PartCall& call = *static_cast<const PartCall*>(parameter);
    (*call.part)(call.index);
    return 0;
}
}  // namespace

void RunParts(std::size_t parts, const std::function<void(std::size_t)>& part) {
    // Sized once and never grown, so the &calls[i] given to each thread stays valid until the
    // waits below are over.
    std::vector<PartCall> calls(parts);
    std::vector<HANDLE> threads;
    std::vector<std::size_t> unstarted;
    for (std::size_t i = 1; i < parts; ++i) {
        calls[i] = {&part, i};
        HANDLE thread = CreateThread(nullptr, 0, RunPartCall, &calls[i], 0, nullptr);
        if (thread) threads.push_back(thread);
        else unstarted.push_back(i);
    }
    if (parts > 0) part(0);
    for (std::size_t i : unstarted) part(i);
    for (HANDLE thread : threads) {
        WaitForSingleObject(thread, INFINITE);
        CloseHandle(thread);
    }
}
#else
#include <system_error>
#include <thread>

void RunParts(std::size_t parts, const std::function<void(std::size_t)>& part) {
    std::vector<std::thread> threads;
    std::vector<std::size_t> unstarted;
    threads.reserve(parts);
    for (std::size_t i = 1; i < parts; ++i) {
        try {
            // The thread keeps its own copy of part, where the Windows branch shares the caller's
            // through a pointer.
            threads.emplace_back(part, i);
        } catch (const std::system_error&) {
            unstarted.push_back(i);
        }
    }
    if (parts > 0) part(0);
    for (std::size_t i : unstarted) part(i);
    // Destroying a std::thread that is still joinable terminates the program, so each is joined
    // before the vector goes.
    for (std::thread& thread : threads) thread.join();
}
#endif
