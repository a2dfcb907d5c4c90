#include "base/tracked_memory.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <initializer_list>
#include <limits>
#include <new>

#include "base/tracked_memory_testing.h"

#if defined(__linux__)
#include <sys/mman.h>
#endif

#if defined(__SANITIZE_ADDRESS__)
#define BARDOLEX_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define BARDOLEX_ADDRESS_SANITIZER 1
#endif
#endif

namespace bardolex {

// Each block follows its record, in a chunk or in a heap request of its own.
struct alignas(kTrackedAlignment) BlockRecord {
    BlockRecord* next;  // older
    std::int64_t size;
    char* block() { return reinterpret_cast<char*>(this + 1); }
};
static_assert(sizeof(BlockRecord) % kTrackedAlignment == 0);

struct alignas(kTrackedAlignment) Chunk {
    Chunk* older;
    std::size_t bytes;
    bool borrowed;  // the caller's room, not a heap request
};

namespace {

// A large file takes many small blocks (a completed template, a noun's
// copy), too many for a heap request each. AddressSanitizer guards heap
// requests only, so under it every block is one, and overruns are caught.
#ifdef BARDOLEX_ADDRESS_SANITIZER
constexpr std::int64_t kLargestCarved = 0;
#else
constexpr std::int64_t kLargestCarved = 1024;
#endif
// A registry's chunks double from the first size to the last: a poem's
// registry stays small, a large file's takes few heap requests, and its
// largest chunks lie on huge pages as large blocks do.
constexpr std::size_t kFirstChunkBytes = std::size_t{1} << 13;
constexpr std::size_t kLastChunkBytes = std::size_t{1} << 23;

AllocationCheck allocationCheck = nullptr;
std::atomic<std::int64_t> heapBlocks{0};

// Huge pages, where the kernel gives them, take one page fault for every
// 2 MiB rather than for every 4 KiB. A block of one huge page or more (the
// text of a large file, its table of lines) is written from its start on,
// and begins where a huge page does: its whole huge pages lie on them, and
// its last, partial one too where that adds at most an eighth. A chunk is
// carved a block at a time, and may stay mostly unwritten: it lies on huge
// pages from two of them up, where one partly written weighs little.
constexpr std::size_t kHugePage = std::size_t{1} << 21;
constexpr std::size_t kHugeBlock = kHugePage;
constexpr std::size_t kHugeChunk = 2 * kHugePage;

#if defined(__linux__) && defined(MADV_HUGEPAGE) && !defined(BARDOLEX_ADDRESS_SANITIZER)
// `bytes` from a huge page's start, in room rounded up to whole huge pages:
// the bytes added are reserved, never touched.
void* onHugePages(std::size_t bytes) {
    const std::size_t whole = (bytes + kHugePage - 1) & ~(kHugePage - 1);
    // A partial huge page takes all of its memory at its first write.
    const std::size_t advised = whole - bytes <= bytes / 8 ? whole : bytes & ~(kHugePage - 1);
    void* memory = std::aligned_alloc(kHugePage, whole);
    // Advice only: a kernel without huge pages leaves the block as it is.
    if (memory != nullptr) ::madvise(memory, advised, MADV_HUGEPAGE);
    return memory;
}
#else
// Elsewhere, and under a sanitizer, which watches the bytes past a block
// only if none are added, the block is the bytes asked for.
void* onHugePages(std::size_t bytes) { return std::malloc(bytes); }
#endif

// A heap request of `bytes`, on huge pages from `hugeFrom` bytes up.
void* heapAllocate(std::size_t bytes, std::size_t hugeFrom) {
    void* memory = bytes >= hugeFrom ? onHugePages(bytes) : std::malloc(bytes);
    if (memory == nullptr) return nullptr;
    heapBlocks.fetch_add(1, std::memory_order_relaxed);
    return memory;
}

void heapRelease(void* memory) {
    heapBlocks.fetch_sub(1, std::memory_order_relaxed);
    std::free(memory);
}

std::size_t roundUp(std::int64_t size) {
    return (static_cast<std::size_t>(size) + kTrackedAlignment - 1) / kTrackedAlignment *
           kTrackedAlignment;
}

// Room for `bytes` more in the chunk being carved.
bool reserve(BlockRegistry& blocks, std::size_t bytes) {
    if (static_cast<std::size_t>(blocks.limit - blocks.cursor) >= bytes) return true;
    std::size_t chunkBytes = blocks.chunk == nullptr
                                 ? kFirstChunkBytes
                                 : std::min(blocks.chunk->bytes * 2, kLastChunkBytes);
    chunkBytes = std::max(chunkBytes, sizeof(Chunk) + bytes);
    void* memory = heapAllocate(chunkBytes, kHugeChunk);
    if (memory == nullptr) return false;
    blocks.chunk = new (memory) Chunk{blocks.chunk, chunkBytes, false};
    blocks.cursor = reinterpret_cast<char*>(blocks.chunk + 1);
    blocks.limit = static_cast<char*>(memory) + chunkBytes;
    return true;
}

}  // namespace

void carveFirstFrom(BlockRegistry& blocks, void* room, std::size_t bytes) {
    blocks = BlockRegistry{};
    // The next chunk doubles from the first heap chunk's size, not from this.
    blocks.chunk = new (room) Chunk{nullptr, kFirstChunkBytes / 2, true};
    blocks.cursor = reinterpret_cast<char*>(blocks.chunk + 1);
    blocks.limit = static_cast<char*>(room) + bytes;
}

namespace {

// Records the new block at `memory`, which is not null, as the newest of
// `list`.
void* recorded(BlockRecord*& list, void* memory, std::int64_t size) {
    auto* record = new (memory) BlockRecord{list, size};
    list = record;
    return record->block();
}

// Carves a block of `size`, `bytes` with its record, from the chunk at hand,
// which has room for them.
[[gnu::always_inline]] inline void* carve(BlockRegistry& blocks, std::size_t bytes,
                                          std::int64_t size) {
    void* memory = blocks.cursor;
    blocks.cursor += bytes;
    return recorded(blocks.carved, memory, size);
}

// A block that the chunk being carved has no room for, or too large to be
// carved: a heap request of its own, or a new chunk's first.
[[gnu::noinline]] void* allocateAnew(BlockRegistry& blocks, std::int64_t size) {
    if (size > kLargestCarved) {
        // Exactly the bytes asked for, so that a sanitizer sees past them.
        void* memory =
            heapAllocate(sizeof(BlockRecord) + static_cast<std::size_t>(size), kHugeBlock);
        return memory != nullptr ? recorded(blocks.own, memory, size) : nullptr;
    }
    const std::size_t bytes = sizeof(BlockRecord) + roundUp(size);
    return reserve(blocks, bytes) ? carve(blocks, bytes, size) : nullptr;
}

// Most blocks are carved from the chunk at hand: that path saves no
// registers and makes no call, and the rest is out of line.
[[gnu::always_inline]] inline void* allocate(BlockRegistry& blocks, std::int64_t size) {
    if (size <= 0 || size > std::numeric_limits<std::int32_t>::max()) return nullptr;
    const std::size_t bytes = sizeof(BlockRecord) + roundUp(size);
    if (size > kLargestCarved || static_cast<std::size_t>(blocks.limit - blocks.cursor) < bytes) {
        return allocateAnew(blocks, size);
    }
    return carve(blocks, bytes, size);
}

[[gnu::noinline]] void* allocateChecked(BlockRegistry& blocks, std::int64_t size) {
    return allocationCheck(size) ? allocate(blocks, size) : nullptr;
}

}  // namespace

void* trackedAlloc(BlockRegistry& blocks, std::int64_t size) {
    if (allocationCheck != nullptr) return allocateChecked(blocks, size);
    return allocate(blocks, size);
}

namespace {

// Takes the record of `block` out of `list` and returns it; null when the
// list does not hold it.
BlockRecord* unlink(BlockRecord*& list, void* block) {
    // Blocks are mostly given back soon after they are taken, near the head.
    for (BlockRecord** link = &list; *link != nullptr; link = &(*link)->next) {
        BlockRecord* record = *link;
        if (record->block() != block) continue;
        *link = record->next;
        return record;
    }
    return nullptr;
}

}  // namespace

void trackedFree(BlockRegistry& blocks, void* block) {
    if (BlockRecord* record = unlink(blocks.own, block)) {
        heapRelease(record);
        return;
    }
    if (unlink(blocks.carved, block) != nullptr) return;
    std::fputs("Tried to free non existant memory block\n", stdout);
    releaseAll(blocks);
    std::fflush(stdout);
    std::exit(1);  // a fault of the program, not of its input
}

void releaseAll(BlockRegistry& blocks) {
    for (BlockRecord* record = blocks.own; record != nullptr;) {
        BlockRecord* older = record->next;
        heapRelease(record);
        record = older;
    }
    for (Chunk* chunk = blocks.chunk; chunk != nullptr;) {
        Chunk* older = chunk->older;
        if (!chunk->borrowed) heapRelease(chunk);
        chunk = older;
    }
    blocks = BlockRegistry{};
}

AllocationCheck setAllocationCheck(AllocationCheck check) {
    const AllocationCheck previous = allocationCheck;
    allocationCheck = check;
    return previous;
}

std::int32_t trackedBlockCount(const BlockRegistry& blocks) {
    std::int32_t count = 0;
    for (const BlockRecord* list : {blocks.carved, blocks.own}) {
        for (const BlockRecord* record = list; record != nullptr; record = record->next) ++count;
    }
    return count;
}

std::int64_t heapBlocksHeld() { return heapBlocks.load(std::memory_order_relaxed); }

}  // namespace bardolex
