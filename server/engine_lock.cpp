#include "engine_lock.h"

#include <climits>

namespace mintor {
namespace {
// How long a waiter sleeps before it looks at the lock again by itself: it
// is woken at once by every release that sees it waiting, so this only
// bounds the rare wait whose wake-up the releasing caller missed.
constexpr DWORD RetryMilliseconds = 1;
}  // namespace

EngineLock::~EngineLock() {
    HANDLE semaphore = m_hSemaphore.load();
    if (semaphore != nullptr) CloseHandle(semaphore);
}

HANDLE EngineLock::Semaphore() {
    HANDLE semaphore = m_hSemaphore.load(std::memory_order_acquire);
    if (semaphore != nullptr) return semaphore;
    // Both the waiter and the owner that will wake it need the one
    // semaphore, so neither goes on without it: should the system have none
    // to give for the moment, they ask again.
    HANDLE made = CreateSemaphoreW(nullptr, 0, LONG_MAX, nullptr);
    while (made == nullptr) {
        Sleep(1);
        made = CreateSemaphoreW(nullptr, 0, LONG_MAX, nullptr);
    }
    if (m_hSemaphore.compare_exchange_strong(semaphore, made, std::memory_order_acq_rel)) return made;
    CloseHandle(made);  // another caller's came first
    return semaphore;
}

// Counted as waiting before trying, so that a release from then on sees it;
// a wake-up finds the lock free unless a newcomer took it first, and then
// the waiter waits again. A release may wake one that took the lock without
// waiting: the semaphore's count then lets a later wait end at once, which
// only costs that waiter one more try.
void EngineLock::WaitForTurn() {
    m_nWaiting.fetch_add(1);
    while (m_nHeld.exchange(1, std::memory_order_acquire) != 0) WaitForSingleObject(Semaphore(), RetryMilliseconds);
    m_nWaiting.fetch_sub(1, std::memory_order_relaxed);
}

void EngineLock::WakeOne() { ReleaseSemaphore(Semaphore(), 1, nullptr); }

}  // namespace mintor
