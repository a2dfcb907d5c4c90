// Growable text buffers: the poem and the two phrase texts live in tracked
// blocks that are replaced by larger ones when a text would not fit.
#pragma once

#include <cstdint>

namespace bardolex {

struct TextBuffer {
    char* data;
    std::int32_t capacity;
    const char* failMessage;  // written if a block for it is refused
};

// A buffer of `capacity` bytes, holding the empty text.
TextBuffer makeTextBuffer(std::int32_t capacity, const char* failMessage);

// The size a buffer of `capacity` bytes grows to when it needs `needed`
// (more than `capacity`): twice its size, or `needed` when that is more, but
// never past the largest block there is, INT32_MAX bytes, unless `needed`
// itself is past it, which is then refused.
std::int64_t grownCapacity(std::int64_t capacity, std::int64_t needed);

// Makes room for `needed` bytes, NUL included. When the block is too small it
// is replaced by one of `grownCapacity` bytes that starts with the old
// block's first `keep` bytes; the old block is freed. A refused block ends
// the run with the buffer's failMessage.
void reserveText(TextBuffer& buffer, std::int64_t needed, std::int64_t keep);

}  // namespace bardolex
