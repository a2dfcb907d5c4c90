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

// Makes room for `needed` bytes, NUL included. When the block is too small it
// is replaced by one of at least twice its size that starts with the old
// block's first `keep` bytes; the old block is freed. A refused block ends
// the run with the buffer's failMessage.
void reserveText(TextBuffer& buffer, std::int64_t needed, std::int64_t keep);

}  // namespace bardolex
