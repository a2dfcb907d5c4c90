// Placeholder substitution, in place in a growable buffer: only the text from
// `start` on changes, so earlier lines stay as they are.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "base/status.h"
#include "composer/text_buffer.h"

namespace bardolex {

// Replaces every occurrence of `placeholder` (not empty) in the text from
// `start` with `replacement`, growing the buffer as needed. After each match
// the scan moves on by one character, so a match may begin inside the
// inserted text; but when the placeholder occurs in the replacement after its
// first character, the scan resumes after the replacement, so the text
// cannot grow without end. A refused room for the text is the failure
// returned, the text then left part done.
Status replaceAll(std::string_view placeholder, std::string_view replacement, TextBuffer& buffer,
                  std::int32_t start);

struct Substitution {
    std::string_view placeholder;
    std::string_view replacement;
    // The caller knows the replacement is not empty and holds no "*", as a
    // pronoun's: it is not looked through again at each match.
    bool inert = false;
};

// The same as `replaceAll` for each substitution in turn, in a single pass
// over the text where that is sure to give the same bytes, which it does for
// the texts of almost every line; otherwise one `replaceAll` after another.
// Each placeholder is at least two bytes long, starts with a "*" and holds no
// other.
Status replaceEach(std::span<const Substitution> substitutions, TextBuffer& buffer,
                   std::int32_t start);

// As `replaceEach`, for a text of `length` bytes from `start` (the length
// its writer knows), which it sets to the length of the text it leaves.
Status replaceEach(std::span<const Substitution> substitutions, TextBuffer& buffer,
                   std::int32_t start, std::int32_t& length);

// As the one before, where `longest` is the size of the longest placeholder
// of `substitutions`, as a caller with fixed placeholders knows; 0 when it
// is to be found.
Status replaceEach(std::span<const Substitution> substitutions, std::size_t longest,
                   TextBuffer& buffer, std::int32_t start, std::int32_t& length);

}  // namespace bardolex
