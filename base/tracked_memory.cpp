#include "base/tracked_memory.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <limits>
#include <new>

#include "base/output.h"

#if defined(__SANITIZE_ADDRESS__)
#define BARDOLEX_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define BARDOLEX_ADDRESS_SANITIZER 1
#endif
#endif
#ifdef BARDOLEX_ADDRESS_SANITIZER
#include <sanitizer/asan_interface.h>
#endif

namespace bardolex {
namespace {

[[noreturn]] void exitProcess(int status) { std::exit(status); }

void* heapAllocate(std::size_t size) { return std::malloc(size); }

void heapRelease(void* block) { std::free(block); }

HeapFunctions heap = {&heapAllocate, &heapRelease};
AllocationCheck allocationCheck = nullptr;
ProcessEnd processEnd = &exitProcess;

BlockRecord* head = nullptr;
std::int32_t blockCount = 0;

// A large poet file takes millions of small blocks (a noun's text, its type
// indices), far too many for a heap request, or even a record, each. They
// are carved from chunks, which record where each begins and go back to the
// heap whole at shutdown, so a carved block's bytes are not reused once it is
// freed. A larger block is a heap request of its own, with a record in the
// registry, carved from a chunk too.
constexpr std::size_t kGrain = kTrackedAlignment;
constexpr std::size_t kChunkBytes = std::size_t{1} << 18;
constexpr std::size_t kRecordBytes = sizeof(BlockRecord);
static_assert(kRecordBytes % kGrain == 0);

// The start of every chunk: the chunk made before it, and one bit for each
// grain of the chunk, set where a live carved block begins, so that
// `trackedFree` tells a block from any other address.
struct Chunk {
    Chunk* older;
    std::uint64_t starts[kChunkBytes / kGrain / 64];
};
static_assert(sizeof(Chunk) % kGrain == 0);

// AddressSanitizer guards heap requests, not what is carved inside them, so
// under it the uncarved rest of a chunk and a gap after each carved block are
// poisoned: an overrun is caught as it would be with a heap request per
// block. (A carved block's bytes are never reused, so a use after free reads
// stale bytes of its own and harms no other block.)
#ifdef BARDOLEX_ADDRESS_SANITIZER
constexpr std::size_t kGuardBytes = 16;
void guard(const void* from, std::size_t bytes) { ASAN_POISON_MEMORY_REGION(from, bytes); }
void unguard(const void* from, std::size_t bytes) { ASAN_UNPOISON_MEMORY_REGION(from, bytes); }
#else
constexpr std::size_t kGuardBytes = 0;
void guard(const void*, std::size_t) {}
void unguard(const void*, std::size_t) {}
#endif

Chunk* chunk = nullptr;  // the newest chunk, being carved
char* cursor = nullptr;  // its first free byte
char* limit = nullptr;   // its end

// Every chunk and every large block, sorted by address, so that `trackedFree`
// finds what holds an address by binary search. Its storage bypasses the heap
// seam: what a test's heap sees are the chunks and large blocks alone.
struct Region {
    char* begin;
    char* end;
    Chunk* chunk;         // null for a large block
    BlockRecord* record;  // a large block's record
};
Region* regions = nullptr;
std::size_t regionCount = 0;
std::size_t regionCapacity = 0;

std::size_t roundUp(std::size_t size) { return (size + kGrain - 1) / kGrain * kGrain; }

bool isCarved(std::int32_t size) { return size <= kLargestCarvedBlock; }

// The first region that begins after `address`.
Region* regionAfter(const void* address) {
    const auto* byte = static_cast<const char*>(address);
    return std::upper_bound(regions, regions + regionCount, byte,
                            [](const char* a, const Region& region) {
                                return std::less<const char*>()(a, region.begin);
                            });
}

bool addRegion(const Region& region) {
    if (regionCount == regionCapacity) {
        const std::size_t capacity = regionCapacity == 0 ? 64 : regionCapacity * 2;
        auto* grown = static_cast<Region*>(std::realloc(regions, capacity * sizeof(Region)));
        if (grown == nullptr) return false;
        regions = grown;
        regionCapacity = capacity;
    }
    Region* at = regionAfter(region.begin);
    std::memmove(at + 1, at, static_cast<std::size_t>(regions + regionCount - at) * sizeof(Region));
    *at = region;
    ++regionCount;
    return true;
}

bool startChunk() {
    void* memory = heap.allocate(kChunkBytes);
    if (memory == nullptr) return false;
    auto* bytes = static_cast<char*>(memory);
    if (!addRegion(Region{bytes, bytes + kChunkBytes, static_cast<Chunk*>(memory), nullptr})) {
        heap.release(memory);
        return false;
    }
    chunk = new (memory) Chunk{chunk, {}};
    cursor = bytes + sizeof(Chunk);
    limit = bytes + kChunkBytes;
    guard(cursor, static_cast<std::size_t>(limit - cursor));
    return true;
}

// Makes room for `bytes` in the chunk being carved.
bool reserve(std::size_t bytes) {
    return static_cast<std::size_t>(limit - cursor) >= bytes || startChunk();
}

std::size_t grainOf(const Chunk* holder, const void* address) {
    return static_cast<std::size_t>(static_cast<const char*>(address) -
                                    reinterpret_cast<const char*>(holder)) /
           kGrain;
}

void markStart(Chunk* holder, const void* block, bool live) {
    const std::size_t grain = grainOf(holder, block);
    const std::uint64_t bit = std::uint64_t{1} << (grain % 64);
    holder->starts[grain / 64] =
        live ? holder->starts[grain / 64] | bit : holder->starts[grain / 64] & ~bit;
}

void* carveBlock(std::int32_t size) {
    const std::size_t bytes = roundUp(static_cast<std::size_t>(size)) + kGuardBytes;
    if (!reserve(bytes)) return nullptr;
    char* block = cursor;
    cursor += bytes;
    unguard(block, static_cast<std::size_t>(size));
    markStart(chunk, block, true);
    ++blockCount;
    return block;
}

void* allocateLarge(std::int32_t size) {
    if (!reserve(kRecordBytes)) return nullptr;
    void* block = heap.allocate(static_cast<std::size_t>(size));
    if (block == nullptr) return nullptr;
    auto* bytes = static_cast<char*>(block);
    // The record goes where the cursor is now: no chunk can start in between.
    auto* record = reinterpret_cast<BlockRecord*>(cursor);
    if (!addRegion(Region{bytes, bytes + size, nullptr, record})) {
        heap.release(block);
        return nullptr;
    }
    unguard(cursor, kRecordBytes);
    head = new (cursor) BlockRecord{head, block, size};
    cursor += kRecordBytes;
    ++blockCount;
    return block;
}

}  // namespace

void* trackedAllocBytes(std::int64_t size, const char* failMessage) {
    const bool allowed = allocationCheck == nullptr || allocationCheck(size);
    if (allowed && size > 0 && size <= std::numeric_limits<std::int32_t>::max()) {
        const auto count = static_cast<std::int32_t>(size);
        void* block = isCarved(count) ? carveBlock(count) : allocateLarge(count);
        if (block != nullptr) return block;
    }
    if (failMessage != nullptr) writeOutput(failMessage);
    writeOutput("Couldnt allocate ");
    writeDecimal(size);
    writeOutput(" bytes\n");
    shutdown("Ran out of memory\n");
}

void* trackedAlloc(std::int32_t size, const char* failMessage) {
    return trackedAllocBytes(size, failMessage);
}

void trackedFree(void* block) {
    Region* after = regionAfter(block);
    Region* holder = after == regions ? nullptr : after - 1;
    if (holder == nullptr ||
        !std::less<const char*>()(static_cast<const char*>(block), holder->end)) {
        shutdown("Tried to free non existant memory block\n");
    }
    if (holder->chunk != nullptr) {
        const std::size_t grain = grainOf(holder->chunk, block);
        const bool starts = (holder->chunk->starts[grain / 64] >> (grain % 64) & 1) != 0 &&
                            static_cast<const char*>(block) == holder->begin + grain * kGrain;
        if (!starts) shutdown("Tried to free non existant memory block\n");
        markStart(holder->chunk, block, false);
    } else {
        if (holder->begin != block) shutdown("Tried to free non existant memory block\n");
        holder->record->block = nullptr;
        std::memmove(holder, holder + 1,
                     static_cast<std::size_t>(regions + regionCount - holder - 1) * sizeof(Region));
        --regionCount;
        heap.release(block);
    }
    --blockCount;
}

void shutdown(const char* message) {
    if (message != nullptr) writeOutput(message);
    // Newest first: the large blocks as the registry lists them, then the
    // chunks, which take the carved blocks and the records with them.
    for (const BlockRecord* record = head; record != nullptr; record = record->next) {
        if (record->block != nullptr) heap.release(record->block);
    }
    head = nullptr;
    blockCount = 0;
    while (chunk != nullptr) {
        Chunk* older = chunk->older;
        unguard(chunk, kChunkBytes);
        heap.release(chunk);
        chunk = older;
    }
    std::free(regions);
    regions = nullptr;
    regionCount = 0;
    regionCapacity = 0;
    cursor = nullptr;
    limit = nullptr;
    flushOutput();
    processEnd(1);
    std::abort();  // a replaced process end must not return
}

std::int32_t trackedBlockCount() { return blockCount; }

HeapFunctions setHeapFunctions(HeapFunctions replacement) {
    HeapFunctions previous = heap;
    heap = replacement;
    return previous;
}

AllocationCheck setAllocationCheck(AllocationCheck check) {
    AllocationCheck previous = allocationCheck;
    allocationCheck = check;
    return previous;
}

bool carvedBlocksGuarded() { return kGuardBytes > 0; }

ProcessEnd setProcessEnd(ProcessEnd end) {
    ProcessEnd previous = processEnd;
    processEnd = end;
    return previous;
}

}  // namespace bardolex
