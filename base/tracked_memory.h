// Tracked memory: every block of a run is recorded, and `shutdown`, the only
// way the process ends, releases them all newest first. Allocation never
// fails towards its caller: a refused request ends the run.
#pragma once

#include <cstddef>
#include <cstdint>

namespace bardolex {

// One large tracked block, a heap request of its own. The registry is a list
// of these, newest at the head, linked by `next`; a freed block's record stays
// in the list until `shutdown`, with `block` null. Small blocks are recorded
// by the chunk they are carved from.
struct BlockRecord {
    BlockRecord* next;
    void* block;
    std::int32_t size;
};

// Every tracked block starts at a multiple of this.
inline constexpr std::size_t kTrackedAlignment = alignof(void*);

// Blocks of at most this many bytes are carved from shared chunks; a larger
// one is a heap request of its own, given back as soon as it is freed.
inline constexpr std::int32_t kLargestCarvedBlock = 1024;

// Returns a new block of at least `size` uninitialised bytes. If the heap
// refuses it, or `size` is 0 or negative, writes `failMessage` (unless null),
// then "Couldnt allocate <size> bytes", and ends the run through
// `shutdown("Ran out of memory\n")`.
void* trackedAlloc(std::int32_t size, const char* failMessage);

// As `trackedAlloc`, for a byte count that may not fit 32 bits: a count above
// INT32_MAX is refused through the same failure path, showing its full value.
void* trackedAllocBytes(std::int64_t size, const char* failMessage);

// An array of `count` records of T, with the failure behaviour of
// `trackedAlloc`; the byte count is computed without overflow.
template <typename T>
T* trackedAllocArray(std::int32_t count, const char* failMessage) {
    static_assert(alignof(T) <= kTrackedAlignment);
    return static_cast<T*>(
        trackedAllocBytes(static_cast<std::int64_t>(count) * std::int64_t{sizeof(T)}, failMessage));
}

// Gives back a block that `trackedAlloc` returned. Any other address (never
// tracked, inside a block, or freed already) ends the run through `shutdown`.
void trackedFree(void* block);

// Writes `message` (unless null), releases every tracked block newest first,
// flushes standard output and ends the process with status 1.
[[noreturn]] void shutdown(const char* message);

// The number of blocks currently tracked.
std::int32_t trackedBlockCount();

// Test seam; the product never calls these, and each setter returns the
// previous value. Tests and the fuzzer replace the heap (which gives chunks
// of small blocks and each larger block), to refuse a request or watch the
// releases; install a check that may refuse any tracked allocation as the
// heap would; and replace the end of the process, to run many inputs in one
// process. A replaced process end must not return (it may throw).
struct HeapFunctions {
    void* (*allocate)(std::size_t size);
    void (*release)(void* block);
};
HeapFunctions setHeapFunctions(HeapFunctions heap);

// Called with the byte count of every tracked allocation before anything
// else; false refuses it. Null checks nothing.
using AllocationCheck = bool (*)(std::int64_t size);
AllocationCheck setAllocationCheck(AllocationCheck check);

// Whether AddressSanitizer watches the gaps between carved blocks: true in a
// build with it, where each carved block is followed by a poisoned gap.
bool carvedBlocksGuarded();

using ProcessEnd = void (*)(int status);
ProcessEnd setProcessEnd(ProcessEnd end);

}  // namespace bardolex
