// Standard output, the program's only channel: every message, the help text
// and the poem go through here, written as plain bytes and never as formats.
#pragma once

#include <cstdint>
#include <string_view>

namespace bardolex {

// Writes the bytes of `text` to standard output, unchanged.
void writeOutput(std::string_view text);

// Writes `value` in signed decimal, as the messages that carry a number need.
void writeDecimal(std::int64_t value);

// Pushes everything written so far out to standard output.
void flushOutput();

}  // namespace bardolex
