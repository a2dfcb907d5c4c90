// Growable text buffers: the poem and the two phrase texts live in tracked
// blocks that are replaced by larger ones when a text would not fit.
#pragma once

#include <cstddef>
#include <cstdint>

#include "base/status.h"
#include "base/tracked_memory.h"

namespace bardolex {

// No position: no match, no break.
inline constexpr std::size_t kNone = static_cast<std::size_t>(-1);

struct TextBuffer {
    BlockRegistry* blocks;  // where its blocks are taken
    char* data;
    std::int32_t capacity;
    const char* failMessage;  // written first if a block for it is refused
    // For a buffer that starts in its caller's room: the size of its first
    // block, taken once a text passes the room. 0 once `data` is a block.
    std::int32_t planned;
};

// A buffer of `capacity` bytes in `blocks`, holding the empty text, or the
// failure of its refused block.
Status makeTextBuffer(BlockRegistry& blocks, std::int32_t capacity, const char* failMessage,
                      TextBuffer& buffer);

// A buffer that starts in `room`, `size` bytes that the caller owns and keeps
// until the buffer is done with, holding the empty text. It takes no block
// until a text passes the room, and then grows as a buffer made by
// `makeTextBuffer(blocks, planned, failMessage, ...)` would: its first block
// is `planned` bytes, or more as `grownCapacity` says.
void makeTextBufferIn(BlockRegistry& blocks, char* room, std::int32_t size, std::int32_t planned,
                      const char* failMessage, TextBuffer& buffer);

// The size a buffer of `capacity` bytes grows to when it needs `needed`
// (more than `capacity`): twice its size, or `needed` when that is more, but
// never past the largest block there is, INT32_MAX bytes, unless `needed`
// itself is past it, which is then refused.
std::int64_t grownCapacity(std::int64_t capacity, std::int64_t needed);

// Makes room for `needed` bytes, NUL included. When the block is too small it
// is replaced by one of `grownCapacity` bytes that starts with the old
// block's first `keep` bytes; the old block is freed. A refused block is the
// failure returned, with the buffer's failMessage; the buffer is then as it
// was. Inline: a poem asks a few dozen times, and its buffers almost never
// grow; `growText` is the growing, for a block that is too small.
Status growText(TextBuffer& buffer, std::int64_t needed, std::int64_t keep);
inline Status reserveText(TextBuffer& buffer, std::int64_t needed, std::int64_t keep) {
    return needed <= buffer.capacity ? Status{} : growText(buffer, needed, keep);
}

}  // namespace bardolex
