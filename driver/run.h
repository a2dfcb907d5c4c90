// One run of the program, from the command line to the end of the process.
#pragma once

namespace bardolex {

// Loads the poet file named by the first argument (or "poet.txt"), composes
// one poem by the options and writes it. Never returns: every path ends
// through `shutdown`, with status 1. `argv[0]` is the command name.
[[noreturn]] void runBardolex(int argc, const char* const* argv);

}  // namespace bardolex
