#include "composer/substitute.h"

#include <cstring>

namespace {

// Moves the text after `position + removed` (NUL included) so that it starts
// at `position + inserted`; the caller fills the gap. Returns the new length.
std::size_t resize(TextBuffer& buffer, std::size_t length, std::size_t position,
                   std::size_t removed, std::size_t inserted) {
    if (inserted > removed) {
        const std::size_t grown = length + (inserted - removed);
        reserveText(buffer, static_cast<std::int64_t>(grown) + 1,
                    static_cast<std::int64_t>(length) + 1);
    }
    char* data = buffer.data;
    std::memmove(data + position + inserted, data + position + removed,
                 length - position - removed + 1);
    return length - removed + inserted;
}

}  // namespace

void replaceAll(std::string_view placeholder, std::string_view replacement, TextBuffer& buffer,
                std::int32_t start) {
    const bool recurs = replacement.find(placeholder, 1) != std::string_view::npos;
    std::size_t length = static_cast<std::size_t>(start) + std::strlen(buffer.data + start);
    for (std::size_t position = static_cast<std::size_t>(start); position < length;) {
        // Only a byte equal to the placeholder's first can begin a match, and
        // memchr skips to the next one far faster than comparing at each byte.
        const auto* candidate = static_cast<const char*>(
            std::memchr(buffer.data + position, placeholder.front(), length - position));
        if (candidate == nullptr) break;
        position = static_cast<std::size_t>(candidate - buffer.data);
        if (length - position >= placeholder.size() &&
            std::memcmp(buffer.data + position, placeholder.data(), placeholder.size()) == 0) {
            length = resize(buffer, length, position, placeholder.size(), replacement.size());
            std::memcpy(buffer.data + position, replacement.data(), replacement.size());
            if (recurs) {
                position += replacement.size();
                continue;
            }
        }
        ++position;
    }
}

void wrapLine(TextBuffer& buffer, std::int32_t start, std::int32_t width) {
    if (width < 0) return;
    const auto limit = static_cast<std::size_t>(width);
    std::size_t length = static_cast<std::size_t>(start) + std::strlen(buffer.data + start);
    std::size_t segment = static_cast<std::size_t>(start);
    std::size_t lowest = 0;  // after a break, the indentation lies below this
    while (length - segment >= limit) {
        std::size_t breakAt = limit + 1;
        while (breakAt > lowest && buffer.data[segment + breakAt - 1] != ' ') --breakAt;
        if (breakAt <= lowest) return;
        const std::size_t space = segment + breakAt - 1;
        length = resize(buffer, length, space, 1, kBreakText.size());
        std::memcpy(buffer.data + space, kBreakText.data(), kBreakText.size());
        segment = space + 1;
        lowest = kBreakText.size() - 1;
    }
}
