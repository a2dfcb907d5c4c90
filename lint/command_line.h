// bardolex-lint's command line: its options, the files it names, and the
// usage text.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "lint/lint.h"

namespace bardolex {

enum class LintAction { Lint, Help, Version, Usage };

struct LintCommand {
    LintAction action;
    LintOptions options;
    std::vector<std::string> files;  // "-" is standard input
    std::string problem;             // for Usage: what is wrong, empty when no file was named
    std::uint32_t statsSamples = 0;  // --stats: the poems to sample; 0 for none
};

// --stats samples 10000 poems, --stats=N N of them (1 to 4294967295).
// --help or --version anywhere wins; "--" ends the options, so that a file
// whose name begins with "-" can be named.
LintCommand readLintCommand(int argc, const char* const* argv);

// The usage text, ending with a line feed.
extern const char* const kLintUsage;

}  // namespace bardolex
