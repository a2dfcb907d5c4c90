// What a load of a poet file would hold, as far as lint knows it, and the
// problems of how its nouns, qualities and verbs fit together and agree.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "poet/model.h"
#include "poet/sections.h"

namespace bardolex {

struct VocabularyNoun {
    std::int32_t line;  // the prepared line it came from
    std::string text;
    std::vector<std::int32_t> types;  // type indices, as the loader gives them
    Gender gender;
};

// The templates under one valid verb header, up to the next header.
struct VocabularyVerbs {
    std::int32_t header;
    VerbHeader types;
    std::int32_t templates;
};

// One quality header with the quality lines under it.
struct VocabularyQualities {
    std::int32_t header;
    std::int32_t type;  // -1 when the header names no type
    std::vector<VocabularyNoun> qualities;
    bool replaced;  // a later header names the same type
};

struct Vocabulary {
    std::vector<VocabularyNoun> nouns;
    std::vector<VocabularyVerbs> verbs;
    std::vector<VocabularyQualities> qualities;
};

struct FitProblem {
    enum Kind {
        UnusableVerbs,     // verbs[item]: subject or object type carried by nothing
        UnfitNoun,         // nouns[item] fits no verb at all
        UnfitQuality,      // qualities[item].qualities[quality] fits no verb at all
        UnownedQualities,  // no noun carries the type of qualities[item]
        NoPairFits,        // no verb has a subject type and an object type that nouns carry
    };
    Kind kind;
    std::size_t item = 0;
    std::size_t quality = 0;
    bool subject = false;  // UnusableVerbs: which of the two types nothing carries
    bool object = false;
};

// The problems of a complete vocabulary whose type indices lie below
// `typeCount`, in the order of the kinds above. A quality counts only where
// it can be attached: in a group that no later group replaces, for a type
// that some noun carries. No pair fits follows the composer's own test,
// which looks at bare nouns only.
std::vector<FitProblem> findFitProblems(const Vocabulary& vocabulary, std::size_t typeCount);

// A subject type carried both by nouns or qualities that take "sings" ((he),
// (she), (it)) and by ones that take "sing" ((they), (i), (we)), named as
// the subject of a header whose templates can be used. A template has one
// verb form, so it reads wrongly for one kind or the other.
struct NumberClash {
    std::size_t verbs;               // the first such header in `vocabulary.verbs`
    const VocabularyNoun* singular;  // the first of each kind in the file
    const VocabularyNoun* plural;
    bool singularIsQuality;
    bool pluralIsQuality;
};

// One clash per subject type, in the order of the headers. Qualities count
// where they can be attached, as for `findFitProblems`.
std::vector<NumberClash> findNumberClashes(const Vocabulary& vocabulary, std::size_t typeCount);

}  // namespace bardolex
