// In-process runs: the lines of a failure as the command writes them, an
// allocator that can be told to refuse a request, and a check that every
// heap request of tracked memory is given back.
#pragma once

#include <cstdint>
#include <string>

#include "base/status.h"

namespace bardolex {

// The bytes the command writes for `status`; "" when it is ok.
std::string rendered(const Status& status);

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

// The heap requests of tracked memory held when it was made, to compare with
// those held later: `givenBack()` once every block taken since is released.
class HeapBalance {
  public:
    HeapBalance();
    bool givenBack() const;
    std::int64_t held() const;  // taken since and not given back

  private:
    std::int64_t start_;
};

}  // namespace bardolex
