// Output, the command's only channel: the help text, the poem and a
// failure's lines go through a sink, as plain bytes and never as formats.
#pragma once

#include <cstdint>
#include <string_view>

#include "base/status.h"

namespace bardolex {

// Where output goes: `write` gets every piece of it, in order, with `state`.
struct Output {
    void (*write)(void* state, std::string_view bytes);
    void* state;
};

// The process's standard output, through its stdio buffer.
Output standardOutput();

// Writes the bytes of `text`, unchanged.
void write(const Output& output, std::string_view text);

// Writes `value` in signed decimal.
void writeDecimal(const Output& output, std::int64_t value);

// Writes the lines of a failure; nothing for a status that is ok.
void writeStatus(const Output& output, const Status& status);

}  // namespace bardolex
