// The poet files of the lint tests: one small file for each finding, with
// the exact output expected, and the bundled vocabularies.
#pragma once

#include <string>
#include <vector>

namespace bardolex {

struct LintFixture {
    const char* name;
    std::string file;    // the poet file, byte for byte
    std::string output;  // what bardolex-lint writes for it, named poet.txt
    int status;
};

// The first fixture is a clean vocabulary. Each file begins with four lines
// that preparation drops (comments, an empty line, a line of blanks), and
// every line ends with CR LF, so the line numbers count what preparation
// removes.
const std::vector<LintFixture>& lintFixtures();

// poet.txt and examples/*.txt of the source tree, as absolute paths.
std::vector<std::string> bundledVocabularies();

}  // namespace bardolex
