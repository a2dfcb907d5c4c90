// In-process runs: code that may end the run, with its output captured, the
// end of the process turned into a return, and a heap or an allocator that
// can be told to refuse a request.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace bardolex {

struct InProcessResult {
    std::string output;
    bool ended;  // whether the code ended the run through shutdown
};

// Runs `code` with standard output captured. Blocks left tracked when it
// returns normally are the caller's to release.
InProcessResult runInProcess(const std::function<void()>& code);

// While alive, every heap request of the tracked memory (a chunk or a large
// block) goes through it: it can refuse its Nth request and records every
// release in order.
class TestHeap {
  public:
    explicit TestHeap(std::int64_t failAt = 0);  // 0 refuses nothing
    ~TestHeap();
    TestHeap(const TestHeap&) = delete;
    TestHeap& operator=(const TestHeap&) = delete;

    std::int64_t requests() const;
    const std::vector<const void*>& releases() const;
};

// While alive, counts the tracked allocations and refuses the Nth as if the
// heap could not meet it.
class TestAllocations {
  public:
    explicit TestAllocations(std::int64_t failAt = 0);  // 0 refuses nothing
    ~TestAllocations();
    TestAllocations(const TestAllocations&) = delete;
    TestAllocations& operator=(const TestAllocations&) = delete;

    std::int64_t count() const;
};

}  // namespace bardolex
