// Near names: how far apart two names are, and which name a misspelt type
// name or a keyword written slightly wrong was probably meant to be.
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

namespace bardolex {

// The number of single-byte insertions, deletions and replacements that
// turn `a` into `b` (Levenshtein distance).
std::size_t editDistance(std::string_view a, std::string_view b);

// How many edits a misspelling of `name` may be away from the name meant:
// (length + 2) / 3, the length counted without the slashes of a type name,
// as compilers judge a typo.
std::size_t editsAllowed(std::string_view name);

// The index in `candidates` of the name nearest to `name`, skipping the
// entry at `self`; of equally near names, the first. -1 when no other
// candidate is within `editsAllowed(name)`.
std::ptrdiff_t nearestName(std::string_view name, const std::vector<std::string_view>& candidates,
                           std::ptrdiff_t self);

}  // namespace bardolex
