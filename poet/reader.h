// Reading a poet file whole into one tracked text block.
#pragma once

namespace bardolex {

// Returns the file's bytes followed by a NUL, in a tracked block of its size
// + 1. A file that cannot be opened, sought, told or read in full, or whose
// size + 1 does not fit 32 bits, takes the loader's failure path; the file
// is closed on every path.
char* readPoetFile(const char* fileName);

}  // namespace bardolex
