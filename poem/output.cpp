/*
 * Collects bytes in a string and hands them to a sink in large pieces. put and settle flush once
 * the buffer holds 65536 bytes; below that, bytes wait until the caller calls flush, which must
 * therefore come last. A failure stays in `error` and stops later flushes, so a caller may test
 * for it late.
 */
#include "poem/output.h"

#include <unistd.h>

#include <cerrno>

namespace bardolex {

namespace {

// Large enough that writing costs little beside composing; small enough that
// a reader at the other end of a pipe sees the first poems at once.
constexpr std::size_t kFlushAt = 64 * 1024;

int writeDescriptor(void* context, const char* bytes, std::size_t size) {
    const int fd = *static_cast<const int*>(context);
    while (size > 0) {
        const ssize_t written = ::write(fd, bytes, size);
        if (written < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        // A write that takes nothing would otherwise keep this loop going for good.
        if (written == 0) return EIO;
        bytes += written;
        size -= static_cast<std::size_t>(written);
    }
    return 0;
}

}  // namespace

Sink descriptorSink(const int* fd) { return Sink{const_cast<int*>(fd), &writeDescriptor}; }

bool put(BufferedOutput& output, std::string_view bytes) {
    if (output.error != 0) return false;
    output.buffer += bytes;
    return settle(output);
}

bool settle(BufferedOutput& output) {
    return output.buffer.size() < kFlushAt ? output.error == 0 : flush(output);
}

bool flush(BufferedOutput& output) {
    if (output.error != 0) return false;
    if (!output.buffer.empty()) {
        output.error =
            output.sink.write(output.sink.context, output.buffer.data(), output.buffer.size());
        // Cleared after a failure too, since `error` already rules out a second attempt.
        output.buffer.clear();
    }
    return output.error == 0;
}

std::string shown(std::string_view text) {
    std::string out(text);
    for (char& c : out) {
        // The cast keeps bytes from 0x80 up, negative where char is signed, from counting as
        // controls, so UTF-8 names survive.
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = '?';
    }
    return out;
}

void say(const Sink& sink, std::string_view bytes) {
    sink.write(sink.context, bytes.data(), bytes.size());
}

}  // namespace bardolex
