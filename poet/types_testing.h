// Test seam of the name index, for the tests and the benchmarks; the
// programs never call it.
#pragma once

#include <cstdint>

namespace bardolex {

// Every type list made after this call searches its index with `multiplier`
// (odd) in place of one drawn at random, so that a count of instructions
// repeats exactly and a test can make names meet in one slot; 0 draws again.
void pinNameMultiplier(std::uint64_t multiplier);

}  // namespace bardolex
