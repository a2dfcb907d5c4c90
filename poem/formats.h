// The forms a poem is written in: text as the engine gives it, a JSON
// object, and CommonMark that renders its lines as lines.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace bardolex {

// Appends `bytes` with each ill-formed UTF-8 sequence, taken as its maximal
// subpart as Unicode recommends, replaced by U+FFFD.
void appendUtf8(std::string& out, std::string_view bytes);

// Appends `bytes` as a JSON string, quotes included: control characters
// escaped, bytes that are no UTF-8 as U+FFFD.
void appendJsonString(std::string& out, std::string_view bytes);

// {"number": N, "seed": S, "lines": [LINE, ...], "text": TEXT} for the poem
// `poem` of seed `seed`, without a line feed.
void appendJsonPoem(std::string& out, std::uint32_t seed, std::string_view poem);

// "## N", an empty line and the poem as one paragraph whose lines end in hard
// line breaks; every character that CommonMark could read as markup is
// escaped, so the rendered text is the poem's. Ends with a line feed.
void appendMarkdownPoem(std::string& out, std::uint32_t seed, std::string_view poem);

}  // namespace bardolex
