// The command line: option values, the options themselves and the help text.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "composer/compose.h"

namespace bardolex {

// The value of the decimal digits at the start of `text`, modulo 2^32 and
// read as signed; no sign, no blanks, no error: "12x" gives 12, "" gives 0.
std::int32_t parseDecimal(const char* text);

struct RunSettings {
    PoemShape shape;
    std::uint32_t seed;
};

// Applies the options left to right: the second character of each is its
// letter, in either case (L lines, W width, S seed, ? or H help), the rest
// its value. Other letters and arguments shorter than two characters are
// ignored. Returns true, at once, for a help letter: the run then shows the
// help text and ends.
bool applyOptions(std::span<const char* const> options, RunSettings& settings);

// What "?" and the help options show; the run writes nothing else then.
inline constexpr std::string_view kHelpText =
    "Bardolex\n"
    "Version 1.00   Aug 30 2006\n"
    "\n"
    "Syntax: quillan <filename> options\n"
    "\n"
    "Options can any of the following:\n"
    "    -Wnn  Set Characters per line to nn (default 60)\n"
    "    -Snn  Set random number seed to nn. Normaly its set\n"
    "          according to the current time\n"
    "    -Lnn  Set lines per poem to nn (default 6)\n"
    "    ?     Show this help screen\n"
    "\n"
    "filename is the name of the file containing the poetry data.\n"
    "If it isnt specified then the program will attempt to load\n"
    "a file called poet.txt\n"
    "\n";

}  // namespace bardolex
