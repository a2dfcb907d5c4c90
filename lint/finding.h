// Findings: one problem of a poet file with the line it concerns, and the
// way bardolex-lint writes them, one line each, in the form compilers use.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace bardolex {

enum class Severity { Warning, Error };

struct Finding {
    std::int32_t line;  // in the file as its author sees it, from 1; 0 for the file as a whole
    Severity severity;
    std::string message;
};

// Orders findings by line, those about the whole file first; findings of the
// same line keep their order.
void sortFindings(std::vector<Finding>& findings);

// "FILE:LINE: error: MESSAGE\n", or "FILE: warning: MESSAGE\n" for line 0.
std::string formatFinding(std::string_view file, const Finding& finding);

// "N errors, M warnings\n", in the singular where the count is 1.
std::string formatSummary(std::int64_t errors, std::int64_t warnings);

// `text` in double quotes, fit for a message of one line: bytes below 32
// and 127 are written as \t or \xNN, and a text longer than `limit` bytes is
// cut at a character boundary and ends with "...".
std::string quote(std::string_view text, std::size_t limit = 60);

}  // namespace bardolex
