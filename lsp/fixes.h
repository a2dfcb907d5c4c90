// Quick fixes: the repair a finding's message names, as an edit of the line
// the finding is about.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "lint/finding.h"

namespace bardolex::lsp {

// Replaces the bytes from `begin` to `end` of the line (offsets into it; an
// end of kWithLineBreak removes the rest of the line and its line break).
struct LineEdit {
    std::size_t begin;
    std::size_t end;
    std::string text;
};

struct Fix {
    std::string title;
    LineEdit edit;
};

// The fixes for `finding`, whose line holds `line` (without its line break).
std::vector<Fix> fixesFor(const Finding& finding, std::string_view line);

inline constexpr std::size_t kWithLineBreak = static_cast<std::size_t>(-1);

}  // namespace bardolex::lsp
