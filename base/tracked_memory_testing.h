// Test seams of tracked memory, for the tests and the fuzzer; the programs
// never call these.
#pragma once

#include <cstdint>

#include "base/tracked_memory.h"

namespace bardolex {

// Called with the byte count of every tracked allocation before anything
// else; false refuses it as the heap would. Null checks nothing. Returns the
// check it replaces.
using AllocationCheck = bool (*)(std::int64_t size);
AllocationCheck setAllocationCheck(AllocationCheck check);

// The blocks recorded in `blocks`.
std::int32_t trackedBlockCount(const BlockRegistry& blocks);

// The heap requests of every registry in the process (chunks and large
// blocks) not given back yet.
std::int64_t heapBlocksHeld();

}  // namespace bardolex
