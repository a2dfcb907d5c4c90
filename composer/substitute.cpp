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

constexpr std::size_t kNoBreak = static_cast<std::size_t>(-1);
constexpr std::size_t kIndent = kBreakText.size() - 1;

// The break space of the segment that starts at `base` of the unwrapped text
// after `indent` spaces of indentation (none for the first segment, the four
// of a continuation after a break, which are never break spaces themselves),
// or kNoBreak when that segment is not broken. `end` is where the text ends.
std::size_t findBreak(const char* text, std::size_t base, std::size_t indent, std::size_t end,
                      std::size_t limit) {
    if (indent + (end - base) < limit) return kNoBreak;
    for (std::size_t position = limit + 1; position-- > indent;) {
        if (text[base + position - indent] == ' ') return base + position - indent;
    }
    return kNoBreak;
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
    const auto first = static_cast<std::size_t>(start);
    const std::size_t end = first + std::strlen(buffer.data + first);
    std::size_t breaks = 0;
    for (std::size_t base = first, indent = 0, space;
         (space = findBreak(buffer.data, base, indent, end, limit)) != kNoBreak;
         base = space + 1, indent = kIndent) {
        ++breaks;
    }
    if (breaks == 0) return;

    // Move the line to the end of its new room, then copy it forward with the
    // break text in place of each break space: the copy never overtakes what
    // is still to be read, so each byte moves twice, however many breaks.
    const std::size_t shift = breaks * (kBreakText.size() - 1);
    reserveText(buffer, static_cast<std::int64_t>(end + shift) + 1,
                static_cast<std::int64_t>(end) + 1);
    char* data = buffer.data;
    std::memmove(data + first + shift, data + first, end - first + 1);
    std::size_t out = first;
    std::size_t base = first + shift;
    for (std::size_t indent = 0, space;
         (space = findBreak(data, base, indent, end + shift, limit)) != kNoBreak;
         base = space + 1, indent = kIndent) {
        std::memmove(data + out, data + base, space - base);
        out += space - base;
        std::memcpy(data + out, kBreakText.data(), kBreakText.size());
        out += kBreakText.size();
    }
    std::memmove(data + out, data + base, end + shift - base + 1);
}
