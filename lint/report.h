// What bardolex-lint writes for the files it checked: the findings as lines
// and one summary, or one JSON document; and its exit status.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "lint/finding.h"

namespace bardolex {

struct FileFindings {
    std::string_view file;  // the name the findings are written with
    const std::vector<Finding>* findings;
};

// In text, each file's findings in turn, then "N errors, M warnings" over
// all. In JSON, one document:
//   {"findings": [{"file": ..., "line": ..., "severity": "error" or "warning",
//   "message": ..., "notes": [{"line": ..., "message": ...}]}, ...],
//   "errors": N, "warnings": M}
// with one finding a line, and a line feed at its end. The counts take in the
// findings that a note counts rather than lists ("and 2,841,206 more lines
// like this one"), which is one more note in JSON as in text.
std::string formatReport(std::span<const FileFindings> files, bool json);

// 2 with an error (or with a warning, when warnings count as errors), 1 with
// a warning, 0 when every file is clean.
int exitStatus(std::span<const FileFindings> files, bool warningsAsErrors);

// `text` as a JSON string, quotes included; bytes that are no UTF-8 become
// U+FFFD, so that the document is valid whatever a file name holds.
std::string jsonString(std::string_view text);

}  // namespace bardolex
