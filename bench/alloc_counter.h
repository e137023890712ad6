// Counts the heap allocations of the whole process, the peer libraries'
// included: malloc and its relatives are replaced here, and the global
// operator new and delete are routed through them.
#pragma once

#include <cstddef>
#include <cstdint>

struct HeapSnapshot {
    std::uint64_t allocations;  // calls that handed out a block
    std::int64_t liveBytes;     // usable bytes handed out and not yet freed
};

HeapSnapshot TakeHeapSnapshot();
