// The entries of the exclamations, nouns and qualities sections as the
// loader reads them: exclamations, noun lines, quality headers and quality
// lines; and what a load would hold of them.
#pragma once

#include "lint/prepared.h"
#include "lint/structure.h"
#include "lint/vocabulary.h"

namespace bardolex {

void checkExclamations(const PreparedFile& file, const Structure& structure, Findings& findings);

// Each adds to `vocabulary` the entries that the loader would accept.
void checkNouns(const PreparedFile& file, const Structure& structure, Vocabulary& vocabulary,
                Findings& findings);
void checkQualities(const PreparedFile& file, const Structure& structure, Vocabulary& vocabulary,
                    Findings& findings);

}  // namespace bardolex
