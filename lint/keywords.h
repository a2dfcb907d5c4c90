// The section keywords as lint sees them: which line is a keyword, and which
// line only looks like one and is therefore an ordinary line.
#pragma once

#include <array>
#include <string_view>

#include "poet/sections.h"

namespace bardolex {

struct SectionInfo {
    SectionKeywords keywords;
    const char* name;  // "nouns", as in "the nouns section"
    const char* role;  // what its body makes of a line without "/" or "("
};

// In the order the loader reads the sections.
enum SectionId { kExclamations, kNouns, kVerbs, kQualities };
inline constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

inline constexpr std::array<SectionInfo, 4> kSectionInfo = {{
    {kExclamationKeywords, "exclamations", "an exclamation"},
    {kNounKeywords, "nouns", "a noun line"},
    {kVerbKeywords, "verbs", "a template"},
    {kQualityKeywords, "qualities", "a quality header"},
}};

// The keyword that `line` equals exactly, or null.
const char* exactKeyword(std::string_view line);

// The keyword that `line` comes close to without being it, or null: the
// keyword with blanks or a UTF-8 byte-order mark in front, in other letter
// case, with blanks inside or text after it, or a word that begins with "&"
// and is at most two bytes away from it.
const char* keywordLookAlike(std::string_view line);

}  // namespace bardolex
