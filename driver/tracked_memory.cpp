#include "driver/tracked_memory.h"

#include <cstdint>
#include <cstdlib>
#include <limits>

#include "driver/output.h"

namespace {

[[noreturn]] void exitProcess(int status) { std::exit(status); }

void* heapAllocate(std::size_t size) { return std::malloc(size); }

void heapRelease(void* block) { std::free(block); }

HeapFunctions heap = {&heapAllocate, &heapRelease};
ProcessEnd processEnd = &exitProcess;

BlockRecord* head = nullptr;
std::int32_t blockCount = 0;

// Finds a block's record without walking the registry: an open-addressing
// table, at most half full, holding for each record the link that points at
// it (`head`, or the `next` of the record just newer), which is all that
// unlinking needs. Its storage bypasses the heap seam, so a tracked block
// stays two heap requests.
using Link = BlockRecord**;
Link* slots = nullptr;
std::size_t slotCount = 0;  // 0 or a power of two

// Neighbouring blocks get neighbouring slots, so that filling the table in
// allocation order stays in cache; the high bits are scrambled so that
// separate heap regions (an allocator's size classes, say) do not all start
// on the same slots.
std::size_t homeSlot(const void* block) {
    const auto bits = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(block));
    const std::uint64_t region = ((bits >> 32) * 0x9E3779B97F4A7C15u) >> 32;
    return static_cast<std::size_t>((bits >> 4) + region) & (slotCount - 1);
}

std::size_t nextSlot(std::size_t slot) { return (slot + 1) & (slotCount - 1); }

// The slot that holds `block`'s record, or the empty slot where the search ends.
std::size_t findSlot(const void* block) {
    std::size_t slot = homeSlot(block);
    while (slots[slot] != nullptr && (*slots[slot])->block != block) slot = nextSlot(slot);
    return slot;
}

// For a block that is not in the table yet: no record needs to be read.
std::size_t emptySlot(const void* block) {
    std::size_t slot = homeSlot(block);
    while (slots[slot] != nullptr) slot = nextSlot(slot);
    return slot;
}

// Empties `slot` and moves later entries of its run back where their search
// would otherwise stop short, so no deleted markers are needed.
void clearSlot(std::size_t slot) {
    for (std::size_t later = nextSlot(slot); slots[later] != nullptr; later = nextSlot(later)) {
        const std::size_t home = homeSlot((*slots[later])->block);
        const bool homeBetween =
            slot < later ? slot < home && home <= later : slot < home || home <= later;
        if (!homeBetween) {
            slots[slot] = slots[later];
            slot = later;
        }
    }
    slots[slot] = nullptr;
}

// Doubles the table; walking the registry gives every record's link.
bool growIndex() {
    const std::size_t count = slotCount == 0 ? 64 : slotCount * 2;
    auto* grown = static_cast<Link*>(std::calloc(count, sizeof(Link)));
    if (grown == nullptr) return false;
    std::free(slots);
    slots = grown;
    slotCount = count;
    for (Link link = &head; *link != nullptr; link = &(*link)->next) {
        slots[emptySlot((*link)->block)] = link;
    }
    return true;
}

void* allocateFromHeap(std::int64_t size) {
    if (size <= 0 || size > std::numeric_limits<std::int32_t>::max()) return nullptr;
    return heap.allocate(static_cast<std::size_t>(size));
}

bool recordBlock(void* block, std::int32_t size) {
    if ((static_cast<std::size_t>(blockCount) + 1) * 2 > slotCount && !growIndex()) return false;
    auto* record = static_cast<BlockRecord*>(heap.allocate(sizeof(BlockRecord)));
    if (record == nullptr) return false;
    // The old head is now pointed at from the new record.
    if (head != nullptr) slots[findSlot(head->block)] = &record->next;
    *record = BlockRecord{head, block, size};
    head = record;
    slots[emptySlot(block)] = &head;
    ++blockCount;
    return true;
}

void release(BlockRecord* record) {
    --blockCount;
    heap.release(record->block);
    heap.release(record);
}

}  // namespace

void* trackedAllocBytes(std::int64_t size, const char* failMessage) {
    void* block = allocateFromHeap(size);
    if (block != nullptr && recordBlock(block, static_cast<std::int32_t>(size))) return block;
    if (block != nullptr) heap.release(block);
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
    const std::size_t slot = slotCount == 0 ? 0 : findSlot(block);
    if (slotCount == 0 || slots[slot] == nullptr) {
        shutdown("Tried to free non existant memory block\n");
    }
    const Link link = slots[slot];
    BlockRecord* record = *link;
    clearSlot(slot);
    // The next older record is then pointed at through the freed one's link.
    if (record->next != nullptr) slots[findSlot(record->next->block)] = link;
    *link = record->next;
    release(record);
}

void shutdown(const char* message) {
    if (message != nullptr) writeOutput(message);
    // Newest first, as freeing the head each time would; then the index goes
    // as a whole.
    while (head != nullptr) {
        BlockRecord* record = head;
        head = record->next;
        release(record);
    }
    std::free(slots);
    slots = nullptr;
    slotCount = 0;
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

ProcessEnd setProcessEnd(ProcessEnd end) {
    ProcessEnd previous = processEnd;
    processEnd = end;
    return previous;
}
