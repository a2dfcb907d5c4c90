/*
 * Sets up text buffers, in a tracked block or in the caller's room, and moves a text to a larger
 * block once it outgrows either, with `planned` telling the two cases apart.
 */
#include "composer/text_buffer.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace bardolex {

Status makeTextBuffer(BlockRegistry& blocks, std::int32_t capacity, const char* failMessage,
                      TextBuffer& buffer) {
    // Capacity stays 0 until the block is there.
    buffer = TextBuffer{&blocks, nullptr, 0, failMessage, 0};
    if (Status status = trackedArray(blocks, capacity, failMessage, buffer.data); !status.ok()) {
        return status;
    }
    buffer.data[0] = '\0';
    buffer.capacity = capacity;
    return Status{};
}

void makeTextBufferIn(BlockRegistry& blocks, char* room, std::int32_t size, std::int32_t planned,
                      const char* failMessage, TextBuffer& buffer) {
    buffer = TextBuffer{&blocks, room, size, failMessage, planned};
    room[0] = '\0';
}

std::int64_t grownCapacity(std::int64_t capacity, std::int64_t needed) {
    constexpr std::int64_t kLargest = std::numeric_limits<std::int32_t>::max();
    if (needed > kLargest) return needed;
    // Doubled in 64 bits, so it cannot overflow before the cap: 100 grows to 200 for 150 needed,
    // but to 500 for 500.
    return std::max(needed, std::min(capacity * 2, kLargest));
}

Status growText(TextBuffer& buffer, std::int64_t needed, std::int64_t keep) {
    // Out of its room, a buffer takes the block it was planned to have, or
    // what that block would grow to.
    const std::int64_t from = buffer.planned != 0 ? buffer.planned : buffer.capacity;
    // With 1000 planned, 300 needed takes 1000 and 1200 takes 2000.
    const std::int64_t capacity = needed <= from ? from : grownCapacity(from, needed);
    char* data = nullptr;
    if (Status status = trackedArray(*buffer.blocks, capacity, buffer.failMessage, data);
        !status.ok()) {
        return status;
    }
    // Copies no NUL unless `keep` counts it.
    std::memcpy(data, buffer.data, static_cast<std::size_t>(keep));
    // The caller's room is not ours to free, so this test must come before `planned` is cleared.
    if (buffer.planned == 0) trackedFree(*buffer.blocks, buffer.data);
    buffer.planned = 0;
    buffer.data = data;
    buffer.capacity = static_cast<std::int32_t>(capacity);
    return Status{};
}

}  // namespace bardolex
