// The entries of the verbs section as the loader reads them: verb headers
// and templates, and the verbs a load would hold.
#pragma once

#include "lint/prepared.h"
#include "lint/structure.h"
#include "lint/vocabulary.h"

namespace bardolex {

// Adds to `vocabulary` each header the loader would accept, with the number
// of templates under it.
void checkVerbs(const PreparedFile& file, const Structure& structure, Vocabulary& vocabulary,
                Findings& findings);

}  // namespace bardolex
