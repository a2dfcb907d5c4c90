// Checking a poet file: every problem that stops bardolex from loading it,
// each with its line, and the problems that the loader accepts silently;
// the one entry for the command, the C library and the WebAssembly build.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "lint/finding.h"

namespace bardolex {

struct LintOptions {
    bool warningsAsErrors = false;  // -Werror: warnings give exit status 2
    bool json = false;              // --format=json
};

struct LintResult {
    int status;  // 0 clean, 1 warnings only, 2 errors (or warnings, with warningsAsErrors)
    std::string report;
    std::vector<Finding> findings;  // sorted by line
    bool outOfMemory = false;       // the heap refused a tracked block: nothing else is set
};

// Lints `bytes`, the whole contents of a file called `name`, as
// `bardolex-lint [options] NAME` would: `report` is exactly what it prints
// for that one file, summary included (with json, the whole document), and
// `status` its exit status. Bytes too many for the loader (2 GiB or more)
// get the one error that the command gives such a file, unread. Every
// tracked block it takes is given back. A refused tracked block gives
// `outOfMemory`; the heap refusing one of lint's own containers throws
// std::bad_alloc.
LintResult lintPoetFile(std::string_view name, std::string_view bytes,
                        const LintOptions& options = {});
// The same, taking the bytes over instead of copying them, for a caller that
// has no more use for them: a large file is then held once.
LintResult lintPoetFile(std::string_view name, std::string&& bytes,
                        const LintOptions& options = {});

// The same for a file that could not be read: one error about the file as a
// whole, `problem`, ending with `bardolex`'s message for it unless that is
// empty.
LintResult unreadablePoetFile(std::string_view name, std::string problem, std::string_view bardolex,
                              const LintOptions& options = {});

// Every finding about `text`, the whole contents of a poet file, sorted by
// line. The text is read by the loader's own steps (line preparation, type
// discovery, sections, verb headers, noun lines), so there is an error among
// the findings exactly when bardolex cannot load the text. The warnings about
// how nouns and verbs fit together are only given when there is no error.
// Nothing when the heap refuses a tracked block.
std::optional<std::vector<Finding>> lintPoetText(std::string text);

}  // namespace bardolex
