// Tracked memory: every block of an owner (a run, a loaded poet, one call)
// is recorded in the owner's registry and given back with it. A refused
// request comes back to its caller as null, for the caller to report.
#pragma once

#include <cstddef>
#include <cstdint>

#include "base/status.h"

namespace bardolex {

// Every tracked block starts at a multiple of this, which every heap this
// runs on gives at least.
inline constexpr std::size_t kTrackedAlignment = 8;

struct BlockRecord;
struct Chunk;

// The blocks of one owner, in two lists, newest first. Small blocks are
// carved from chunks and their bytes stay there until the registry is
// emptied; a larger one is a heap request of its own, given back as soon as
// it is freed, and found without a walk past every small block.
// Zero-initialised it is empty.
struct BlockRegistry {
    BlockRecord* carved = nullptr;
    BlockRecord* own = nullptr;  // the blocks with a heap request of their own
    Chunk* chunk = nullptr;      // the newest chunk, being carved
    char* cursor = nullptr;      // its first free byte
    char* limit = nullptr;       // its end
};

// Room that a registry carves its first small blocks from before it takes
// any chunk of the heap: a call that lives in one frame keeps its few small
// blocks there, and takes no heap request for them.
template <std::size_t Bytes>
struct alignas(kTrackedAlignment) FirstChunk {
    static_assert(Bytes % kTrackedAlignment == 0 && Bytes >= 64);
    char bytes[Bytes];
};

// Makes `blocks` an empty registry that carves from `room` (`bytes` of at
// least 64, aligned to kTrackedAlignment) first. The room must outlive every
// use of the registry until `releaseAll`, and is never given to the heap.
void carveFirstFrom(BlockRegistry& blocks, void* room, std::size_t bytes);

template <std::size_t Bytes>
void carveFirstFrom(BlockRegistry& blocks, FirstChunk<Bytes>& room) {
    carveFirstFrom(blocks, room.bytes, Bytes);
}

// A new block of at least `size` uninitialised bytes, or null when the heap
// refuses it or `size` is 0, negative or above INT32_MAX.
void* trackedAlloc(BlockRegistry& blocks, std::int64_t size);

// An array of `count` records of T in `out`, or the failure of a refused
// allocation of its bytes, with `failMessage` (which may be null) first.
template <typename T>
Status trackedArray(BlockRegistry& blocks, std::int64_t count, const char* failMessage, T*& out) {
    static_assert(alignof(T) <= kTrackedAlignment);
    const std::int64_t size = count * std::int64_t{sizeof(T)};
    out = static_cast<T*>(trackedAlloc(blocks, size));
    return out != nullptr ? Status{} : refusedAllocation(size, failMessage);
}

// Gives back a block that `trackedAlloc` returned for `blocks`. Any other
// address (never tracked, inside a block, freed already) is a fault of the
// program: it writes "Tried to free non existant memory block\n", gives back
// every block of `blocks` and ends the process with status 1.
void trackedFree(BlockRegistry& blocks, void* block);

// Gives back every block of `blocks`, newest first; it is empty afterwards
// (and carves from the heap only, its first room forgotten).
void releaseAll(BlockRegistry& blocks);

}  // namespace bardolex
