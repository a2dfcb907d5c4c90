/*
 * Collects a status's written pieces into a string and watches tracked memory; the allocation
 * check's counters are file-level variables, so only one TestAllocations may be alive at a time.
 */
#include "support/capture.h"

#include "base/output.h"
#include "base/tracked_memory_testing.h"

namespace bardolex {

namespace {

std::int64_t failAtAllocation = 0;
std::int64_t allocationCount = 0;
AllocationCheck previousCheck = nullptr;

// Counts before comparing: with 1 the first request is refused and later ones pass, while 0
// matches none.
bool testCheck(std::int64_t) { return ++allocationCount != failAtAllocation; }

}  // namespace

std::string rendered(const Status& status) {
    std::string bytes;
    writeStatus(Output{[](void* state, std::string_view piece) {
                           static_cast<std::string*>(state)->append(piece);
                       },
                       &bytes},
                status);
    return bytes;
}

TestAllocations::TestAllocations(std::int64_t failAt) {
    failAtAllocation = failAt;
    allocationCount = 0;
    previousCheck = setAllocationCheck(&testCheck);
}

TestAllocations::~TestAllocations() { setAllocationCheck(previousCheck); }

std::int64_t TestAllocations::count() const { return allocationCount; }

HeapBalance::HeapBalance() : start_(heapBlocksHeld()) {}

bool HeapBalance::givenBack() const { return held() == 0; }

// Negative if blocks held at construction were released since, which givenBack() also reports as
// false.
std::int64_t HeapBalance::held() const { return heapBlocksHeld() - start_; }

}  // namespace bardolex
