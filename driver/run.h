// One run of the program, from the command line to its exit status.
#pragma once

#include "base/output.h"

namespace bardolex {

// Loads the poet file named by the first argument (or "poet.txt"), composes
// one poem by the options and writes it to `output`; or writes the help
// text, or the lines of the failure that stopped the run. Every block of the
// run is given back before it returns the exit status, which is 1 on every
// path. `argv[0]` is the command name; `argv` must hold `argc` texts.
int runBardolex(int argc, const char* const* argv, const Output& output);

}  // namespace bardolex
