// bardolex-poem's command line: its options read with getopt_long's
// conventions into one record, and the usage text.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace bardolex {

enum class PoemFormat { Text, Json, Ndjson, Markdown };
enum class PoemAction { Write, List, Help, Version, Usage };

struct PoemCommand {
    PoemAction action = PoemAction::Write;
    std::optional<std::uint32_t> seed;  // none: the clock's
    std::int32_t lines = 6;
    std::int32_t width = 60;
    std::uint64_t count = 1;
    PoemFormat format = PoemFormat::Text;
    std::optional<std::string> vocabulary;  // a path, "-" or a name to look up
    std::string problem;                    // for Usage: the line that names it, without prefix
};

// Reads argv as getopt_long does: options in any order, "--" ends them,
// --help and --version end the reading where they stand, as does the first
// usage error. Permutes argv's pointers as getopt_long does, and resets its
// state first, so that it can be called again in the same process.
PoemCommand readPoemCommand(int argc, char** argv);

// The digits of `text` as a number from 0 to `max`; none for anything else
// (a sign, a blank, nothing at all, a number too large).
std::optional<std::uint64_t> parseCount(std::string_view text, std::uint64_t max);

// The usage text for --help, ending with a line feed. `dataFolder` is where
// the installed vocabularies are looked for.
std::string poemUsage(std::string_view dataFolder);

inline constexpr std::string_view kTryHelp = "Try 'bardolex-poem --help'.\n";

}  // namespace bardolex
