// Loading a poet file into a Poet: reading, line preparation, type discovery
// and the sections, in one pass that gives a complete Poet or the failure.
#pragma once

#include <cstddef>

#include "base/status.h"
#include "base/tracked_memory.h"
#include "poet/lines.h"
#include "poet/model.h"
#include "poet/sections.h"

namespace bardolex {

// What a caller that explains poems learns of a load: the number in the
// file of each line of the table, in order, and then where each entry of the
// Poet was read, by the index of its line in the table.
struct LoadSources {
    LineNumbers numbers;
    EntrySources entries;
};

// Loads the named file into `poet`, every block of it one of `blocks`. On
// failure `poet` is null and the status holds what the command writes, such
// as "Unable to open poet file\nCouldnt load poet\n"; the blocks taken stay
// in `blocks` for its owner to give back, after writing the status.
// `sources`, unless null, learns where the Poet's entries come from.
Status loadPoet(BlockRegistry& blocks, const char* fileName, const Poet*& poet,
                const LoadSources* sources = nullptr);

// Loads a poet file held in memory, `length` bytes that end at their first
// NUL, exactly as `loadPoet` loads a file of these bytes: the same steps,
// allocations and failures. The bytes are copied.
Status loadPoetText(BlockRegistry& blocks, const char* bytes, std::size_t length, const Poet*& poet,
                    const LoadSources* sources = nullptr);

}  // namespace bardolex
