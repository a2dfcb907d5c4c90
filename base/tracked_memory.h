// Tracked memory: every block of a run is recorded in a block registry, and
// `shutdown`, the only way a run ends, releases them all newest first.
// Allocation never fails towards its caller: a refused request ends the run.
#pragma once

#include <cstddef>
#include <cstdint>

namespace bardolex {

// Every tracked block starts at a multiple of this.
inline constexpr std::size_t kTrackedAlignment = alignof(void*);

// Blocks of at most this many bytes are carved from shared chunks; a larger
// one is a heap request of its own, given back as soon as it is freed.
inline constexpr std::int32_t kLargestCarvedBlock = 1024;

// The blocks of one owner, released together. The command has one for the
// whole process, which is used wherever no other is set; the library keeps
// one for each loaded poet and one for each call.
struct BlockRegistry;

// A new empty registry, or null when the heap refuses it.
BlockRegistry* createRegistry();

// Releases every block still recorded in `registry`, newest first, and the
// registry itself. Null does nothing.
void destroyRegistry(BlockRegistry* registry);

// Where a run on this thread keeps its blocks and how it ends: while set,
// every tracked call of the thread uses `registry`, and `shutdown` releases
// that registry's blocks and then calls `end` (which must not return; it may
// throw) instead of ending the process. Null fields stand for the process's
// own registry and end.
using ProcessEnd = void (*)(int status);
struct RunScope {
    BlockRegistry* registry;
    ProcessEnd end;
};

// Sets this thread's scope and returns the one it replaces.
RunScope setRunScope(RunScope scope);

// Returns a new block of at least `size` uninitialised bytes. If the heap
// refuses it, or `size` is 0 or negative, writes `failMessage` (unless null),
// then "Couldnt allocate <size> bytes", and ends the run through
// `shutdown("Ran out of memory\n")`.
void* trackedAlloc(std::int32_t size, const char* failMessage);

// As `trackedAlloc`, for a byte count that may not fit 32 bits: a count above
// INT32_MAX is refused through the same failure path, showing its full value.
void* trackedAllocBytes(std::int64_t size, const char* failMessage);

// As `trackedAllocBytes`, but a refused request returns null instead of
// ending the run, for a caller that must let go of something (an open file)
// first; it then ends the run through `refuseAllocation` with the same size.
void* tryTrackedAllocBytes(std::int64_t size);

// The end of a refused allocation: writes `failMessage` (unless null), then
// "Couldnt allocate <size> bytes", and ends the run through
// `shutdown("Ran out of memory\n")`.
[[noreturn]] void refuseAllocation(std::int64_t size, const char* failMessage);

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

// Writes `message` (unless null), releases every block of the current
// registry newest first, flushes standard output and ends the run with
// status 1: the process, unless this thread's scope says otherwise.
[[noreturn]] void shutdown(const char* message);

// The number of blocks currently tracked in the current registry.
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

ProcessEnd setProcessEnd(ProcessEnd end);

}  // namespace bardolex
