// Where bardolex-poem writes: a sink that takes bytes or fails with an
// errno, and a buffer in front of it that keeps the first failure.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace bardolex {

struct Sink {
    void* context;
    // Writes all `size` bytes; returns 0, or the errno of the write that failed.
    int (*write)(void* context, const char* bytes, std::size_t size);
};

// A sink for the file descriptor that `fd` points at, which must outlive it.
Sink descriptorSink(const int* fd);

struct BufferedOutput {
    Sink sink;
    std::string buffer;
    int error = 0;  // the first failure's errno; nothing more is written after it
};

// Appends to the buffer and hands it to the sink once it holds enough.
// Returns false once the sink has failed.
bool put(BufferedOutput& output, std::string_view bytes);

// Hands the buffer to the sink once it holds enough, for a caller that
// appended to it directly. Returns false once the sink has failed.
bool settle(BufferedOutput& output);

// Hands what the buffer holds to the sink; false once the sink has failed.
bool flush(BufferedOutput& output);

// `text` as a message shows what the user gave: each control byte as '?',
// so that a name cannot break the message's line or move the cursor.
std::string shown(std::string_view text);

// Writes `bytes` to `sink` at once, ignoring a failure: for messages.
void say(const Sink& sink, std::string_view bytes);

}  // namespace bardolex
