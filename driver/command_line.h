// The command line: option values, the options themselves and the help text.
#pragma once

#include <cstdint>
#include <span>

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
// ignored. A help letter ends the run through `showHelp`.
void applyOptions(std::span<const char* const> options, RunSettings& settings);

// Writes the help text and ends the run.
[[noreturn]] void showHelp();

}  // namespace bardolex
