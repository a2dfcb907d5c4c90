// One run of bardolex-poem, from its arguments to its exit status, in
// process: everything it touches of the world comes in its environment.
#pragma once

#include <csignal>
#include <cstdint>
#include <string>

#include "poem/output.h"

namespace bardolex {

struct PoemEnvironment {
    Sink out;                // standard output
    Sink err;                // standard error
    int input;               // read for the vocabulary "-"
    const char* searchPath;  // BARDOLEX_PATH, or null
    std::string dataFolder;  // the installed vocabularies; empty when unknown
    std::uint32_t now;       // the default seed: the time in seconds
};

// What runPoem returns when standard output turned out to be a closed pipe:
// the run wrote nothing more and said nothing, and the caller ends as a
// process that SIGPIPE ends (the status a shell shows for one).
inline constexpr int kClosedPipe = 128 + SIGPIPE;

// Runs the command for `argv` (argv[0] its name; its pointers are permuted
// as getopt_long does). Returns the exit status: 0 when the poems were
// written, 1 when the vocabulary cannot be found, read or loaded, a poem
// cannot be composed or the output cannot be written, 2 for a usage error,
// or kClosedPipe. Never ends the process (unless the heap refuses lint's
// request, as lint ends it).
int runPoem(int argc, char** argv, const PoemEnvironment& environment);

}  // namespace bardolex
