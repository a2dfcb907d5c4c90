// The vocabulary as a whole: type names written only once, how nouns,
// qualities and verbs fit together, and subjects that need two verb forms.
// What a misspelt name breaks is told under it, as notes.
#pragma once

#include "lint/prepared.h"
#include "lint/vocabulary.h"

namespace bardolex {

// The names written once always; the fit and the verb forms only when
// `complete`, that is when the file has no error and `vocabulary` holds what
// a load would.
void checkVocabulary(const PreparedFile& file, const Vocabulary& vocabulary, bool complete,
                     Findings& findings);

}  // namespace bardolex
