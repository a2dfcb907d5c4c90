#include "composer/text_buffer.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "base/tracked_memory.h"

namespace bardolex {

TextBuffer makeTextBuffer(std::int32_t capacity, const char* failMessage) {
    auto* data = static_cast<char*>(trackedAlloc(capacity, failMessage));
    data[0] = '\0';
    return TextBuffer{data, capacity, failMessage};
}

std::int64_t grownCapacity(std::int64_t capacity, std::int64_t needed) {
    constexpr std::int64_t kLargest = std::numeric_limits<std::int32_t>::max();
    if (needed > kLargest) return needed;
    return std::max(needed, std::min(capacity * 2, kLargest));
}

void reserveText(TextBuffer& buffer, std::int64_t needed, std::int64_t keep) {
    if (needed <= buffer.capacity) return;
    const std::int64_t capacity = grownCapacity(buffer.capacity, needed);
    auto* data = static_cast<char*>(trackedAllocBytes(capacity, buffer.failMessage));
    std::memcpy(data, buffer.data, static_cast<std::size_t>(keep));
    trackedFree(buffer.data);
    buffer.data = data;
    buffer.capacity = static_cast<std::int32_t>(capacity);
}

}  // namespace bardolex
