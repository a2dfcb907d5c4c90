#include "composer/wrap.h"

#include <cstring>

namespace bardolex {
namespace {

constexpr std::size_t kIndent = kBreakText.size() - 1;

// The break space of the segment that starts at `base` of the unwrapped text
// after `indent` spaces of indentation (none for the first segment, the four
// of a continuation after a break, which are never break spaces themselves),
// or kNone when that segment is not broken. `end` is where the text ends.
std::size_t findBreak(const char* text, std::size_t base, std::size_t indent, std::size_t end,
                      std::size_t limit) {
    if (indent + (end - base) < limit) return kNone;
    for (std::size_t position = limit + 1; position-- > indent;) {
        if (text[base + position - indent] == ' ') return base + position - indent;
    }
    return kNone;
}

}  // namespace

Status wrapLine(TextBuffer& buffer, std::int32_t start, std::int32_t width) {
    auto length = static_cast<std::int32_t>(std::strlen(buffer.data + start));
    return wrapLine(buffer, start, width, length);
}

Status wrapLongLine(TextBuffer& buffer, std::int32_t start, std::int32_t width,
                    std::int32_t& length) {
    if (width < 0) return Status{};
    const auto limit = static_cast<std::size_t>(width);
    const auto first = static_cast<std::size_t>(start);
    const std::size_t end = first + static_cast<std::size_t>(length);
    std::size_t breaks = 0;
    for (std::size_t base = first, indent = 0, space;
         (space = findBreak(buffer.data, base, indent, end, limit)) != kNone;
         base = space + 1, indent = kIndent) {
        ++breaks;
    }
    if (breaks == 0) return Status{};

    // Move the line to the end of its new room, then copy it forward with the
    // break text in place of each break space: the copy never overtakes what
    // is still to be read, so each byte moves twice, however many breaks.
    const std::size_t shift = breaks * (kBreakText.size() - 1);
    if (Status status = reserveText(buffer, static_cast<std::int64_t>(end + shift) + 1,
                                    static_cast<std::int64_t>(end) + 1);
        !status.ok()) {
        return status;
    }
    char* data = buffer.data;
    std::memmove(data + first + shift, data + first, end - first + 1);
    std::size_t out = first;
    std::size_t base = first + shift;
    for (std::size_t indent = 0, space;
         (space = findBreak(data, base, indent, end + shift, limit)) != kNone;
         base = space + 1, indent = kIndent) {
        std::memmove(data + out, data + base, space - base);
        out += space - base;
        std::memcpy(data + out, kBreakText.data(), kBreakText.size());
        out += kBreakText.size();
    }
    std::memmove(data + out, data + base, end + shift - base + 1);
    length += static_cast<std::int32_t>(shift);
    return Status{};
}

}  // namespace bardolex
