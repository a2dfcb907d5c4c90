#include "driver/tracked_memory.h"

#include <cstdint>
#include <cstdlib>
#include <limits>
#include <new>
#include <unordered_map>

#include "driver/output.h"

namespace {

[[noreturn]] void exitProcess(int status) { std::exit(status); }

void* heapAllocate(std::size_t size) { return std::malloc(size); }

void heapRelease(void* block) { std::free(block); }

HeapFunctions heap = {&heapAllocate, &heapRelease};
ProcessEnd processEnd = &exitProcess;

BlockRecord* head = nullptr;
std::int32_t blockCount = 0;

// Finds a block's record without walking the list, so that freeing a block
// deep in the registry costs the same as freeing the newest.
std::unordered_map<const void*, BlockRecord*> recordOf;

void* allocateFromHeap(std::int64_t size) {
    if (size <= 0 || size > std::numeric_limits<std::int32_t>::max()) return nullptr;
    return heap.allocate(static_cast<std::size_t>(size));
}

bool recordBlock(void* block, std::int32_t size) {
    auto* record = static_cast<BlockRecord*>(heap.allocate(sizeof(BlockRecord)));
    if (record == nullptr) return false;
    try {
        recordOf.emplace(block, record);
    } catch (const std::bad_alloc&) {
        heap.release(record);
        return false;
    }
    *record = BlockRecord{head, block, size, nullptr};
    if (head != nullptr) head->newer = record;
    head = record;
    ++blockCount;
    return true;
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
    auto found = recordOf.find(block);
    if (found == recordOf.end()) shutdown("Tried to free non existant memory block\n");
    BlockRecord* record = found->second;
    recordOf.erase(found);
    if (record->newer != nullptr) {
        record->newer->next = record->next;
    } else {
        head = record->next;
    }
    if (record->next != nullptr) record->next->newer = record->newer;
    --blockCount;
    heap.release(record->block);
    heap.release(record);
}

void shutdown(const char* message) {
    if (message != nullptr) writeOutput(message);
    while (head != nullptr) trackedFree(head->block);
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
