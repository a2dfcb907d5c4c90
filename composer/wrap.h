// Line wrapping, in place in a growable buffer: only the text from `start` on
// changes, so earlier lines stay as they are.
#pragma once

#include <cstdint>
#include <string_view>

#include "base/status.h"
#include "composer/text_buffer.h"

namespace bardolex {

// The line break put in place of a break space: a continuation line is
// indented by four spaces.
inline constexpr std::string_view kBreakText = "\n    ";

// Breaks the text from `start` at spaces so that each segment holds at most
// `width` characters before its line feed, where possible: each segment of
// `width` characters or more breaks at its highest space at or before
// position `width`. A continuation line's indentation is never a break
// space; a segment without a break space is left whole. A negative width
// breaks nothing. A refused room for the breaks is the failure returned.
Status wrapLine(TextBuffer& buffer, std::int32_t start, std::int32_t width);

// As `wrapLine`, for a text of `length` bytes from `start` (the length its
// writer knows), which it sets to the length of the wrapped text. Inline
// for a text shorter than its width, which most lines of a poem are.
Status wrapLongLine(TextBuffer& buffer, std::int32_t start, std::int32_t width,
                    std::int32_t& length);
inline Status wrapLine(TextBuffer& buffer, std::int32_t start, std::int32_t width,
                       std::int32_t& length) {
    return width < 0 || length < width ? Status{} : wrapLongLine(buffer, start, width, length);
}

}  // namespace bardolex
