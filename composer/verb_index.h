// The verb index: the verbs of each pair of subject type and object type, so
// that a line looks up its few type pairs instead of walking every verb, and
// the verbs that fit one line's phrases.
#pragma once

#include <cstdint>
#include <span>

#include "base/status.h"
#include "base/tracked_memory.h"
#include "composer/phrase.h"
#include "poet/model.h"

namespace bardolex {

struct VerbIndex {
    std::int32_t* order;  // every verb, by subject type, then object type, then file order
    // Where each pair's verbs start in `order`, pair (s, o) at p = s *
    // pairTypes + o and ending where pair p + 1 starts, when the pairs are
    // few enough to list them all; null otherwise, and the pair's run is
    // searched for in `objectTypes`.
    std::int32_t* pairStarts;
    // Without the table of pairs only: where each subject type's verbs end in
    // `order`, and the object type of each verb of `order`.
    std::int32_t* subjectEnds;
    std::int32_t* objectTypes;
    std::int32_t pairTypes;
    // Whether some verb's subject type and object type are each carried by
    // some noun, so that drawing bare nouns again can ever find a fit.
    bool pairsCanFit;
};

// Indexes the verbs of `poet` in blocks of `blocks`, or returns the failure
// of a refused one. Linear in the verbs and types.
Status indexVerbs(BlockRegistry& blocks, const Poet& poet, VerbIndex& index);

// The verbs of one subject type and one object type, in file order.
std::span<const std::int32_t> verbsOf(const VerbIndex& index, std::int32_t subjectType,
                                      std::int32_t objectType);

// The verbs that fit a line: the non-empty runs of `verbsOf` for each pair of
// the phrases' types. A verb fits exactly one pair, since a phrase's types
// are distinct, so `verbCount` counts each fitting verb once.
struct FittingVerbs {
    BlockRegistry* blocks;                // where `runs` is taken
    std::span<const std::int32_t>* runs;  // grown as needed
    std::int32_t runCount;
    std::int32_t capacity;
    std::int32_t verbCount;
    // The types they were collected for, so that a line whose phrases carry
    // the very same type arrays as the line before collects nothing again.
    const std::int32_t* subjectTypes;
    std::int32_t subjectTypeCount;
    const std::int32_t* objectTypes;
    std::int32_t objectTypeCount;
};

// Empty, with room for a few runs in `blocks`.
Status makeFittingVerbs(BlockRegistry& blocks, FittingVerbs& fitting);

// Replaces the contents of `fitting` by the verbs that fit `subject` and
// `object`. The phrases' type arrays are the poet's, which never change: the
// same arrays as at the last call give the same verbs, kept as they are.
// A refused room for the runs is the failure returned.
Status collectFitting(FittingVerbs& fitting, const VerbIndex& index, const Poet& poet,
                      const NounPhrase& subject, const NounPhrase& object);

// The fitting verb at `position` (0 to verbCount - 1) in file order: the
// lowest verb index that has more than `position` fitting verbs at or below it.
// Inline for the one run that most lines' verbs make; `fittingVerbOfRuns`
// searches the runs, however many.
const Verb& fittingVerbOfRuns(const FittingVerbs& fitting, const Poet& poet, std::int32_t position);
inline const Verb& fittingVerb(const FittingVerbs& fitting, const Poet& poet,
                               std::int32_t position) {
    return fitting.runCount == 1 ? poet.verbs[fitting.runs[0][position]]
                                 : fittingVerbOfRuns(fitting, poet, position);
}

}  // namespace bardolex
