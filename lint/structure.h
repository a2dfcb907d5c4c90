// The file's structure: the raw bytes that preparation hides, the section
// keywords (missing, repeated, written slightly wrong, behind a byte-order
// mark), where each section lies, and the lines that stand outside them all.
#pragma once

#include <array>
#include <string_view>
#include <vector>

#include "lint/keywords.h"
#include "lint/prepared.h"
#include "poet/sections.h"

namespace bardolex {

struct Structure {
    std::array<Section, 4> sections;  // by SectionId, as the loader finds them
    bool complete = false;            // every keyword was found
    // The lines that a finding about the structure accounts for already, so
    // that they are not reported again as standing outside every section.
    std::vector<bool> explained;
};

// A carriage return that ends no line, and a NUL that ends the text early:
// found in `text`, the file's bytes before preparation.
void checkRawText(std::string_view text, Findings& findings);

// Whether some line is a section keyword or comes close to one. A file
// without any is no poet file, and this error is all there is to say.
bool checkIsPoetFile(const PreparedFile& file, Findings& findings);

// The keywords and the sections they make.
Structure checkStructure(const PreparedFile& file, Findings& findings);

// Whether both keywords of the section were found.
bool found(const PreparedFile& file, const Structure& structure, SectionId id);

// That the end keyword of the section comes first, so its body is empty.
std::string backwards(const PreparedFile& file, const Structure& structure, SectionId id);

// Whether the exclamations or nouns section holds a line. If not, an error
// with `bardolex`'s message, and `advice` for a body with no line at all.
bool checkBody(const PreparedFile& file, const Structure& structure, SectionId id,
               const char* advice, const char* bardolex, Findings& findings);

// The lines outside every section that are neither comments nor blank;
// nothing while a keyword is missing, since the sections are not known.
void checkOutsideLines(const PreparedFile& file, const Structure& structure, Findings& findings);

}  // namespace bardolex
