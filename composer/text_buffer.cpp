#include "composer/text_buffer.h"

#include <algorithm>
#include <cstring>

#include "base/tracked_memory.h"

namespace bardolex {

TextBuffer makeTextBuffer(std::int32_t capacity, const char* failMessage) {
    auto* data = static_cast<char*>(trackedAlloc(capacity, failMessage));
    data[0] = '\0';
    return TextBuffer{data, capacity, failMessage};
}

void reserveText(TextBuffer& buffer, std::int64_t needed, std::int64_t keep) {
    if (needed <= buffer.capacity) return;
    const std::int64_t capacity = std::max(needed, std::int64_t{buffer.capacity} * 2);
    auto* data = static_cast<char*>(trackedAllocBytes(capacity, buffer.failMessage));
    std::memcpy(data, buffer.data, static_cast<std::size_t>(keep));
    trackedFree(buffer.data);
    buffer.data = data;
    buffer.capacity = static_cast<std::int32_t>(capacity);
}

}  // namespace bardolex
