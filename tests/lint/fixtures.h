// The poet files of the lint tests: one small file for each finding, with
// the exact output expected, and the bundled vocabularies.
#pragma once

#include <initializer_list>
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

// What the fixtures are made of.
namespace fixture {

using Lines = std::vector<std::string>;

// A clean vocabulary, lines 5 to 19 of a fixture:
//   5 &EXCLAMATIONS  6 O  7 &ENDEXCLAMATIONS
//   8 &NOUNS  9 the king(he) /person/  10 the rose(it) /thing/  11 &ENDNOUNS
//   12 &VERBS  13 /person/thing/  14 *sub loves *obj  15 &ENDVERBS
//   16 &QUALITIES  17 /person/  18 heart(it) /thing/  19 &ENDQUALITIES
const Lines& clean();

Lines replaced(int line, const std::string& text, Lines lines = clean());
// `texts` become lines `line`, `line` + 1, ...; the lines from `line` on move down.
Lines inserted(int line, std::initializer_list<std::string> texts, Lines lines = clean());
Lines removed(int line, Lines lines = clean());

// The four preamble lines, then each line with CR LF.
std::string file(const Lines& lines);
// Each line with CR LF, from line 1.
std::string plain(const Lines& lines);

// The findings, each "poet.txt" and the text given, then the summary.
std::string output(std::initializer_list<std::string> findings, const std::string& summary);

std::vector<LintFixture> errorFixtures();
std::vector<LintFixture> warningFixtures();

}  // namespace fixture

}  // namespace bardolex
