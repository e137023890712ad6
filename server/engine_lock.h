// The lock that serves callers of the engine one at a time.
#pragma once

#include <windows.h>

#include <atomic>

namespace mintor {

// A flag that says the engine is held, with a count of the callers waiting
// behind it and a semaphore that only they wait on. Taking a free lock is one
// interlocked operation; giving it back is a plain store and a read of the
// count, where the system's locks cost several times that under Wine, a
// large share of a short line's call. The semaphore is made the first time
// two callers meet. Constant-initialised, so it is usable before any
// constructor of the module has run.
class EngineLock {
public:
    constexpr EngineLock() = default;
    ~EngineLock();
    EngineLock(const EngineLock&) = delete;
    EngineLock& operator=(const EngineLock&) = delete;

    void Acquire() {
        LONG free = 0;
        if (m_nHeld.compare_exchange_strong(free, 1, std::memory_order_acquire, std::memory_order_relaxed)) return;
        WaitForTurn();
    }

    // The store only orders what came before it, so the count may be read
    // before another processor sees the lock free, and a caller that has
    // just begun to wait can be missed; such a caller tries again when its
    // wait runs out (WaitForTurn), instead of every release paying for a
    // full fence.
    void Release() {
        m_nHeld.store(0, std::memory_order_release);
        if (m_nWaiting.load(std::memory_order_relaxed) != 0) WakeOne();
    }

private:
    [[gnu::noinline]] void WaitForTurn();
    [[gnu::noinline]] void WakeOne();
    // The semaphore, made once by whichever caller needs it first.
    HANDLE Semaphore();

    std::atomic<LONG> m_nHeld{0};
    std::atomic<LONG> m_nWaiting{0};
    std::atomic<HANDLE> m_hSemaphore{nullptr};
};

}  // namespace mintor
