// Output, the program's only channel: every message, the help text and the
// poem go through here, written as plain bytes and never as formats, to
// standard output or to where this thread's sink sends them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace bardolex {

// Writes the bytes of `text`, unchanged.
void writeOutput(std::string_view text);

// Writes `value` in signed decimal, as the messages that carry a number need.
void writeDecimal(std::int64_t value);

// Pushes everything written so far out to standard output; nothing to do
// while a sink is set.
void flushOutput();

// Where this thread's output goes instead of standard output: `write` gets
// every piece of it, in order, with `state`. A null `write` stands for
// standard output.
struct OutputSink {
    void (*write)(void* state, std::string_view bytes);
    void* state;
};

// Sets this thread's sink and returns the one it replaces.
OutputSink setOutputSink(OutputSink sink);

}  // namespace bardolex
