// Loading a poet file into a Poet: reading, line preparation, type discovery
// and the sections, in one pass that gives a complete Poet or the failure.
#pragma once

#include <cstddef>

#include "base/status.h"
#include "base/tracked_memory.h"
#include "poet/model.h"

namespace bardolex {

// Loads the named file into `poet`, every block of it one of `blocks`. On
// failure `poet` is null and the status holds what the command writes, such
// as "Unable to open poet file\nCouldnt load poet\n"; the blocks taken stay
// in `blocks` for its owner to give back, after writing the status.
Status loadPoet(BlockRegistry& blocks, const char* fileName, const Poet*& poet);

// Loads a poet file held in memory, `length` bytes that end at their first
// NUL, exactly as `loadPoet` loads a file of these bytes: the same steps,
// allocations and failures. The bytes are copied.
Status loadPoetText(BlockRegistry& blocks, const char* bytes, std::size_t length,
                    const Poet*& poet);

}  // namespace bardolex
