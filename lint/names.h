// Near names: how far apart two names are, for the suggestions that lint
// makes for a misspelt type name or a keyword written slightly wrong.
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

namespace bardolex {

// The number of single-byte insertions, deletions and replacements that
// turn `a` into `b` (Levenshtein distance).
std::size_t editDistance(std::string_view a, std::string_view b);

// The index in `candidates` of the name nearest to `name`, skipping the
// entry at `self`; of equally near names, the first. -1 when there is no
// other candidate.
std::ptrdiff_t nearestName(std::string_view name, const std::vector<std::string_view>& candidates,
                           std::ptrdiff_t self);

}  // namespace bardolex
