#include "engine_lock.h"

#include <climits>

namespace mintor {

EngineLock::~EngineLock() {
    if (m_hSemaphore != nullptr) CloseHandle(m_hSemaphore);
}

HANDLE EngineLock::Semaphore() {
    HANDLE semaphore = static_cast<HANDLE>(InterlockedCompareExchangePointer(&m_hSemaphore, nullptr, nullptr));
    if (semaphore != nullptr) return semaphore;
    // Both the waiter and the owner that will release it need the one
    // semaphore, so neither goes on without it: should the system have none
    // to give for the moment, they ask again.
    HANDLE made = CreateSemaphoreW(nullptr, 0, LONG_MAX, nullptr);
    while (made == nullptr) {
        Sleep(1);
        made = CreateSemaphoreW(nullptr, 0, LONG_MAX, nullptr);
    }
    semaphore = static_cast<HANDLE>(InterlockedCompareExchangePointer(&m_hSemaphore, made, nullptr));
    if (semaphore == nullptr) return made;
    CloseHandle(made);  // another caller's came first
    return semaphore;
}

// A caller that finds the count above zero waits for one release of the
// semaphore, which the owner gives when it leaves with callers behind it:
// each release hands the lock to exactly one waiter.
void EngineLock::Acquire() {
    if (InterlockedIncrement(&m_nWanting) == 1) return;
    WaitForSingleObject(Semaphore(), INFINITE);
}

void EngineLock::Release() {
    if (InterlockedDecrement(&m_nWanting) == 0) return;
    ReleaseSemaphore(Semaphore(), 1, nullptr);
}

}  // namespace mintor
