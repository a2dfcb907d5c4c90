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

// A large poet file takes millions of small blocks (a noun's text, its type
// indices), far too many for a heap request, or even a record, each. They
// are carved from chunks, which record where each begins and go back to the
// heap whole when their registry is emptied, so a carved block's bytes are
// not reused once it is freed. A larger block is a heap request of its own,
// with a record in the registry, carved from a chunk too.
constexpr std::size_t kGrain = kTrackedAlignment;
// A registry's chunks double from the first size to the last: a poem's
// registry stays small, a large file's takes few heap requests.
constexpr std::size_t kFirstChunkBytes = std::size_t{1} << 13;
constexpr std::size_t kLastChunkBytes = std::size_t{1} << 18;

// One large tracked block. The registry lists these newest first; a freed
// block's record stays in the list, with `block` null, until the registry
// is emptied.
struct BlockRecord {
    BlockRecord* next;
    void* block;
    std::int32_t size;
};
constexpr std::size_t kRecordBytes = sizeof(BlockRecord);
static_assert(kRecordBytes % kGrain == 0);

// The start of every chunk, followed by one bit for each grain of the chunk,
// set where a live carved block begins, so that `trackedFree` tells a block
// from any other address; then the blocks.
struct Chunk {
    Chunk* older;
    std::size_t bytes;
    std::uint64_t* starts() { return reinterpret_cast<std::uint64_t*>(this + 1); }
};
static_assert(sizeof(Chunk) % kGrain == 0);

constexpr std::size_t startWords(std::size_t chunkBytes) { return chunkBytes / kGrain / 64; }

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

// A chunk or a large block, found by address.
struct Region {
    char* begin;
    char* end;
    Chunk* chunk;         // null for a large block
    BlockRecord* record;  // a large block's record
};

}  // namespace

struct BlockRegistry {
    BlockRecord* head = nullptr;  // the large blocks, newest first
    std::int32_t blockCount = 0;
    Chunk* chunk = nullptr;  // the newest chunk, being carved
    char* cursor = nullptr;  // its first free byte
    char* limit = nullptr;   // its end
    // Every chunk and every large block, sorted by address, so that
    // `trackedFree` finds what holds an address by binary search. Its
    // storage bypasses the heap seam: what a test's heap sees are the chunks
    // and large blocks alone.
    Region* regions = nullptr;
    std::size_t regionCount = 0;
    std::size_t regionCapacity = 0;
};

namespace {

BlockRegistry processRegistry;
// Each thread's scope: a library call sets its own, the command none.
thread_local RunScope scope = {nullptr, nullptr};

BlockRegistry& current() { return scope.registry != nullptr ? *scope.registry : processRegistry; }

std::size_t roundUp(std::size_t size) { return (size + kGrain - 1) / kGrain * kGrain; }

bool isCarved(std::int32_t size) { return size <= kLargestCarvedBlock; }

// The first region of `registry` that begins after `address`.
Region* regionAfter(const BlockRegistry& registry, const void* address) {
    const auto* byte = static_cast<const char*>(address);
    return std::upper_bound(registry.regions, registry.regions + registry.regionCount, byte,
                            [](const char* a, const Region& region) {
                                return std::less<const char*>()(a, region.begin);
                            });
}

bool addRegion(BlockRegistry& registry, const Region& region) {
    if (registry.regionCount == registry.regionCapacity) {
        const std::size_t capacity =
            registry.regionCapacity == 0 ? 16 : registry.regionCapacity * 2;
        auto* grown =
            static_cast<Region*>(std::realloc(registry.regions, capacity * sizeof(Region)));
        if (grown == nullptr) return false;
        registry.regions = grown;
        registry.regionCapacity = capacity;
    }
    Region* at = regionAfter(registry, region.begin);
    std::memmove(
        at + 1, at,
        static_cast<std::size_t>(registry.regions + registry.regionCount - at) * sizeof(Region));
    *at = region;
    ++registry.regionCount;
    return true;
}

// A new chunk with room for `bytes` carved bytes at least.
bool startChunk(BlockRegistry& registry, std::size_t bytes) {
    std::size_t chunkBytes = registry.chunk == nullptr
                                 ? kFirstChunkBytes
                                 : std::min(registry.chunk->bytes * 2, kLastChunkBytes);
    const auto overhead = [](std::size_t size) {
        return sizeof(Chunk) + startWords(size) * sizeof(std::uint64_t);
    };
    while (chunkBytes - overhead(chunkBytes) < bytes) chunkBytes *= 2;
    void* memory = heap.allocate(chunkBytes);
    if (memory == nullptr) return false;
    auto* first = static_cast<char*>(memory);
    if (!addRegion(registry,
                   Region{first, first + chunkBytes, static_cast<Chunk*>(memory), nullptr})) {
        heap.release(memory);
        return false;
    }
    Chunk* chunk = new (memory) Chunk{registry.chunk, chunkBytes};
    std::fill_n(chunk->starts(), startWords(chunkBytes), std::uint64_t{0});
    registry.chunk = chunk;
    registry.cursor = first + overhead(chunkBytes);
    registry.limit = first + chunkBytes;
    guard(registry.cursor, static_cast<std::size_t>(registry.limit - registry.cursor));
    return true;
}

// Makes room for `bytes` in the chunk being carved.
bool reserve(BlockRegistry& registry, std::size_t bytes) {
    return static_cast<std::size_t>(registry.limit - registry.cursor) >= bytes ||
           startChunk(registry, bytes);
}

std::size_t grainOf(const Chunk* holder, const void* address) {
    return static_cast<std::size_t>(static_cast<const char*>(address) -
                                    reinterpret_cast<const char*>(holder)) /
           kGrain;
}

void markStart(Chunk* holder, const void* block, bool live) {
    const std::size_t grain = grainOf(holder, block);
    const std::uint64_t bit = std::uint64_t{1} << (grain % 64);
    std::uint64_t& word = holder->starts()[grain / 64];
    word = live ? word | bit : word & ~bit;
}

bool startsBlock(Chunk* holder, const void* address) {
    const std::size_t grain = grainOf(holder, address);
    return (holder->starts()[grain / 64] >> (grain % 64) & 1) != 0 &&
           static_cast<const char*>(address) == reinterpret_cast<char*>(holder) + grain * kGrain;
}

void* carveBlock(BlockRegistry& registry, std::int32_t size) {
    const std::size_t bytes = roundUp(static_cast<std::size_t>(size)) + kGuardBytes;
    if (!reserve(registry, bytes)) return nullptr;
    char* block = registry.cursor;
    registry.cursor += bytes;
    unguard(block, static_cast<std::size_t>(size));
    markStart(registry.chunk, block, true);
    ++registry.blockCount;
    return block;
}

void* allocateLarge(BlockRegistry& registry, std::int32_t size) {
    if (!reserve(registry, kRecordBytes)) return nullptr;
    void* block = heap.allocate(static_cast<std::size_t>(size));
    if (block == nullptr) return nullptr;
    auto* bytes = static_cast<char*>(block);
    // The record goes where the cursor is now: no chunk can start in between.
    auto* record = reinterpret_cast<BlockRecord*>(registry.cursor);
    if (!addRegion(registry, Region{bytes, bytes + size, nullptr, record})) {
        heap.release(block);
        return nullptr;
    }
    unguard(registry.cursor, kRecordBytes);
    registry.head = new (registry.cursor) BlockRecord{registry.head, block, size};
    registry.cursor += kRecordBytes;
    ++registry.blockCount;
    return block;
}

// Newest first: the large blocks as the registry lists them, then the
// chunks, which take the carved blocks and the records with them.
void releaseAll(BlockRegistry& registry) {
    for (const BlockRecord* record = registry.head; record != nullptr; record = record->next) {
        if (record->block != nullptr) heap.release(record->block);
    }
    while (registry.chunk != nullptr) {
        Chunk* older = registry.chunk->older;
        unguard(registry.chunk, registry.chunk->bytes);
        heap.release(registry.chunk);
        registry.chunk = older;
    }
    std::free(registry.regions);
    registry = BlockRegistry{};
}

[[noreturn]] void refuseFree() { shutdown("Tried to free non existant memory block\n"); }

}  // namespace

BlockRegistry* createRegistry() {
    void* memory = std::malloc(sizeof(BlockRegistry));
    return memory != nullptr ? new (memory) BlockRegistry{} : nullptr;
}

void destroyRegistry(BlockRegistry* registry) {
    if (registry == nullptr) return;
    releaseAll(*registry);
    std::free(registry);
}

RunScope setRunScope(RunScope replacement) {
    const RunScope previous = scope;
    scope = replacement;
    return previous;
}

void* tryTrackedAllocBytes(std::int64_t size) {
    const bool allowed = allocationCheck == nullptr || allocationCheck(size);
    if (!allowed || size <= 0 || size > std::numeric_limits<std::int32_t>::max()) return nullptr;
    const auto count = static_cast<std::int32_t>(size);
    BlockRegistry& registry = current();
    return isCarved(count) ? carveBlock(registry, count) : allocateLarge(registry, count);
}

void refuseAllocation(std::int64_t size, const char* failMessage) {
    if (failMessage != nullptr) writeOutput(failMessage);
    writeOutput("Couldnt allocate ");
    writeDecimal(size);
    writeOutput(" bytes\n");
    shutdown("Ran out of memory\n");
}

void* trackedAllocBytes(std::int64_t size, const char* failMessage) {
    void* block = tryTrackedAllocBytes(size);
    if (block == nullptr) refuseAllocation(size, failMessage);
    return block;
}

void* trackedAlloc(std::int32_t size, const char* failMessage) {
    return trackedAllocBytes(size, failMessage);
}

void trackedFree(void* block) {
    BlockRegistry& registry = current();
    Region* after = regionAfter(registry, block);
    if (after == registry.regions) refuseFree();
    Region* holder = after - 1;
    if (!std::less<const char*>()(static_cast<const char*>(block), holder->end)) refuseFree();
    if (holder->chunk != nullptr) {
        if (!startsBlock(holder->chunk, block)) refuseFree();
        markStart(holder->chunk, block, false);
    } else {
        if (holder->begin != block) refuseFree();
        holder->record->block = nullptr;
        std::memmove(
            holder, holder + 1,
            static_cast<std::size_t>(registry.regions + registry.regionCount - holder - 1) *
                sizeof(Region));
        --registry.regionCount;
        heap.release(block);
    }
    --registry.blockCount;
}

void shutdown(const char* message) {
    if (message != nullptr) writeOutput(message);
    releaseAll(current());
    flushOutput();
    const ProcessEnd end = scope.end != nullptr ? scope.end : processEnd;
    end(1);
    std::abort();  // a replaced end must not return
}

std::int32_t trackedBlockCount() { return current().blockCount; }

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
