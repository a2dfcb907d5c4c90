// Tracked memory: every heap block of a run is recorded in one registry, and
// `shutdown`, the only way the process ends, releases them all newest first.
// Allocation never fails towards its caller: a refused request ends the run.
#pragma once

#include <cstddef>
#include <cstdint>

// One tracked block. The registry is a list of these, newest at the head,
// linked by `next`.
struct BlockRecord {
    BlockRecord* next;
    void* block;
    std::int32_t size;
};

// Returns a new block of at least `size` uninitialised bytes. If the heap
// refuses the block or its record, or `size` is 0 or negative, writes
// `failMessage` (unless null), then "Couldnt allocate <size> bytes", and ends
// the run through `shutdown("Ran out of memory\n")`.
void* trackedAlloc(std::int32_t size, const char* failMessage);

// As `trackedAlloc`, for a byte count that may not fit 32 bits: a count above
// INT32_MAX is refused through the same failure path, showing its full value.
void* trackedAllocBytes(std::int64_t size, const char* failMessage);

// An array of `count` records of T, with the failure behaviour of
// `trackedAlloc`; the byte count is computed without overflow.
template <typename T>
T* trackedAllocArray(std::int32_t count, const char* failMessage) {
    return static_cast<T*>(
        trackedAllocBytes(static_cast<std::int64_t>(count) * std::int64_t{sizeof(T)}, failMessage));
}

// Gives back a block that `trackedAlloc` returned. An address that no record
// holds (never tracked, or freed already) ends the run through `shutdown`.
void trackedFree(void* block);

// Writes `message` (unless null), releases every tracked block newest first,
// flushes standard output and ends the process with status 1.
[[noreturn]] void shutdown(const char* message);

// The number of blocks currently tracked.
std::int32_t trackedBlockCount();

// Test seam. Tests and the fuzzer replace the heap, to refuse a request or
// watch the order of releases, and the end of the process, to run many
// inputs in one process. A replaced process end must not return (it may
// throw). Each setter returns the previous value; the product never calls them.
struct HeapFunctions {
    void* (*allocate)(std::size_t size);
    void (*release)(void* block);
};
HeapFunctions setHeapFunctions(HeapFunctions heap);

using ProcessEnd = void (*)(int status);
ProcessEnd setProcessEnd(ProcessEnd end);
