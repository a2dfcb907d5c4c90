// Loading a poet file into a Poet: reading, line preparation, type discovery
// and the sections, in one pass that either completes or ends the run.
#pragma once

#include <cstddef>

#include "poet/model.h"

namespace bardolex {

// A tracked Poet with every field zero ("Couldnt allocate space for poet
// data\n" if refused).
Poet* newPoet();

// Fills `poet` from `text`, a writable NUL-terminated poet file that it
// prepares in place; the Poet's texts may be lines of it, so it must live as
// long as the Poet. Every format error writes its message and ends the run.
void buildPoet(char* text, Poet& poet);

// Loads the named file. Returns only a complete Poet; every failure writes
// its messages and ends the run.
Poet* loadPoet(const char* fileName);

// Loads a poet file held in memory, `length` bytes that end at their first
// NUL, exactly as `loadPoet` loads a file of these bytes: the same steps,
// allocations and messages. The bytes are copied; every block is tracked.
Poet* loadPoetText(const char* bytes, std::size_t length);

}  // namespace bardolex
