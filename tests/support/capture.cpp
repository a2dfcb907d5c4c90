#include "support/capture.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "base/tracked_memory.h"

namespace bardolex {

namespace {

struct ProcessEnded {};

[[noreturn]] void throwProcessEnded(int status) {
    EXPECT_EQ(status, 1);
    throw ProcessEnded{};
}

std::int64_t failAtRequest = 0;
std::int64_t requestCount = 0;
std::vector<const void*> releaseLog;
HeapFunctions previousHeap;

std::int64_t failAtAllocation = 0;
std::int64_t allocationCount = 0;
AllocationCheck previousCheck = nullptr;

bool testCheck(std::int64_t) { return ++allocationCount != failAtAllocation; }

void* testAllocate(std::size_t size) {
    if (++requestCount == failAtRequest) return nullptr;
    return std::malloc(size);
}

void testRelease(void* block) {
    releaseLog.push_back(block);
    std::free(block);
}

}  // namespace

InProcessResult runInProcess(const std::function<void()>& code) {
    const ProcessEnd previous = setProcessEnd(&throwProcessEnded);
    testing::internal::CaptureStdout();
    bool ended = false;
    try {
        code();
    } catch (const ProcessEnded&) {
        ended = true;
    }
    std::fflush(stdout);
    std::string output = testing::internal::GetCapturedStdout();
    setProcessEnd(previous);
    return InProcessResult{output, ended};
}

TestHeap::TestHeap(std::int64_t failAt) {
    failAtRequest = failAt;
    requestCount = 0;
    releaseLog.clear();
    previousHeap = setHeapFunctions(HeapFunctions{&testAllocate, &testRelease});
}

TestHeap::~TestHeap() { setHeapFunctions(previousHeap); }

std::int64_t TestHeap::requests() const { return requestCount; }

const std::vector<const void*>& TestHeap::releases() const { return releaseLog; }

TestAllocations::TestAllocations(std::int64_t failAt) {
    failAtAllocation = failAt;
    allocationCount = 0;
    previousCheck = setAllocationCheck(&testCheck);
}

TestAllocations::~TestAllocations() { setAllocationCheck(previousCheck); }

std::int64_t TestAllocations::count() const { return allocationCount; }

}  // namespace bardolex
