// The loader's failure path, shared by every step of reading a poet file.
#pragma once

namespace bardolex {

// Writes `message`, then ends the run through
// `shutdown("Couldnt load poet\n")`.
[[noreturn]] void failLoad(const char* message);

}  // namespace bardolex
