// Checking a poet file: every problem that stops bardolex from loading it,
// each with its line, and the problems that the loader accepts silently.
#pragma once

#include <string>
#include <vector>

#include "lint/finding.h"

namespace bardolex {

// Every finding about `text`, the whole contents of a poet file, sorted by
// line. The text is read by the loader's own steps (line preparation, type
// discovery, sections, verb headers, noun lines), so there is an error among
// the findings exactly when bardolex cannot load the text. The warnings about
// how nouns and verbs fit together are only given when there is no error.
// The blocks that the loader's steps take are all given back before it
// returns; it ends the process only when the heap refuses a request.
std::vector<Finding> lintPoetText(std::string text);

}  // namespace bardolex
