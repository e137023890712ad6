// The lock that serves callers of the engine one at a time.
#pragma once

#include <windows.h>

namespace mintor {

// A count of the callers that want the engine, in front of a semaphore that
// only callers who find it taken wait on: taking and giving back a free lock
// is one interlocked operation each, where the system's locks cost several
// times that under Wine, a large share of a short line's call. The
// semaphore is made the first time two callers meet. Constant-initialised,
// so it is usable before any constructor of the module has run.
class EngineLock {
public:
    constexpr EngineLock() = default;
    ~EngineLock();
    EngineLock(const EngineLock&) = delete;
    EngineLock& operator=(const EngineLock&) = delete;

    void Acquire();
    void Release();

private:
    // The semaphore, made once by whichever caller needs it first.
    HANDLE Semaphore();

    // The owner and the callers waiting behind it.
    LONG m_nWanting = 0;
    HANDLE m_hSemaphore = nullptr;
};

}  // namespace mintor
