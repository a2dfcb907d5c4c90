/*
 * Works out how the nouns, qualities and verb headers of a vocabulary fit together by setting one
 * flag per type index and then testing entries against the flags. Both searches first gather the
 * types that nouns carry, since these decide which quality groups count, and then bring in the
 * qualities of those groups. The first search reports entries that find no partner, the second
 * subject types whose carriers need different verb forms. Noun and verb types index the sets
 * without a check, so they must lie below the type count.
 */
#include "lint/vocabulary.h"

#include <algorithm>

namespace bardolex {

namespace {

// One flag per type index.
using TypeSet = std::vector<bool>;

void addTypes(TypeSet& set, const VocabularyNoun& noun) {
    for (const std::int32_t type : noun.types) set[static_cast<std::size_t>(type)] = true;
}

bool holds(const TypeSet& set, std::int32_t type) { return set[static_cast<std::size_t>(type)]; }

bool meets(const TypeSet& set, const VocabularyNoun& noun) {
    return std::any_of(noun.types.begin(), noun.types.end(),
                       [&](std::int32_t type) { return holds(set, type); });
}

// The qualities that can be attached: in a group that no later group
// replaces, for a type that some noun carries.
bool attachable(const VocabularyQualities& group, const TypeSet& nounTypes) {
    // The sign test has to come first: a header that names no type has -1 here, which would turn
    // into a huge index in the lookup.
    return group.type >= 0 && !group.replaced && holds(nounTypes, group.type);
}

TypeSet typesOfNouns(const Vocabulary& vocabulary, std::size_t typeCount) {
    TypeSet nounTypes(typeCount, false);
    for (const VocabularyNoun& noun : vocabulary.nouns) addTypes(nounTypes, noun);
    return nounTypes;
}

bool takesPlainVerb(Gender gender) {
    return gender == Gender::They || gender == Gender::I || gender == Gender::We;
}

}  // namespace

std::vector<FitProblem> findFitProblems(const Vocabulary& vocabulary, std::size_t typeCount) {
    const TypeSet nounTypes = typesOfNouns(vocabulary, typeCount);
    // Starts as a copy because `nounTypes` has to stay as it is: a type that only a quality
    // carries must neither make another group attachable nor count for the pair test below.
    TypeSet carried = nounTypes;
    for (const VocabularyQualities& group : vocabulary.qualities) {
        if (!attachable(group, nounTypes)) continue;
        for (const VocabularyNoun& quality : group.qualities) addTypes(carried, quality);
    }
    TypeSet verbTypes(typeCount, false);
    for (const VocabularyVerbs& verbs : vocabulary.verbs) {
        if (verbs.templates == 0) continue;
        verbTypes[static_cast<std::size_t>(verbs.types.subjectType)] = true;
        verbTypes[static_cast<std::size_t>(verbs.types.objectType)] = true;
    }

    std::vector<FitProblem> problems;
    bool somePairFits = false;
    for (std::size_t i = 0; i < vocabulary.verbs.size(); ++i) {
        const VocabularyVerbs& verbs = vocabulary.verbs[i];
        if (verbs.templates == 0) continue;
        const bool subject = !holds(carried, verbs.types.subjectType);
        const bool object = !holds(carried, verbs.types.objectType);
        if (subject || object)
            problems.push_back({FitProblem::UnusableVerbs, i, 0, subject, object});
        // With nouns of type 0 and an attachable quality of type 1, a header with subject 0 and
        // object 1 passes the check above but leaves this false, because 1 is missing from
        // `nounTypes`.
        somePairFits = somePairFits || (holds(nounTypes, verbs.types.subjectType) &&
                                        holds(nounTypes, verbs.types.objectType));
    }
    for (std::size_t i = 0; i < vocabulary.nouns.size(); ++i) {
        if (!meets(verbTypes, vocabulary.nouns[i])) problems.push_back({FitProblem::UnfitNoun, i});
    }
    for (std::size_t i = 0; i < vocabulary.qualities.size(); ++i) {
        const VocabularyQualities& group = vocabulary.qualities[i];
        if (!attachable(group, nounTypes)) continue;
        for (std::size_t q = 0; q < group.qualities.size(); ++q) {
            if (!meets(verbTypes, group.qualities[q])) {
                problems.push_back({FitProblem::UnfitQuality, i, q});
            }
        }
    }
    for (std::size_t i = 0; i < vocabulary.qualities.size(); ++i) {
        const VocabularyQualities& group = vocabulary.qualities[i];
        if (group.type >= 0 && !group.replaced && !holds(nounTypes, group.type)) {
            problems.push_back({FitProblem::UnownedQualities, i});
        }
    }
    // Reported too when no header has a template, since the flag is then never set.
    if (!somePairFits) problems.push_back({FitProblem::NoPairFits});
    return problems;
}

std::vector<NumberClash> findNumberClashes(const Vocabulary& vocabulary, std::size_t typeCount) {
    const TypeSet nounTypes = typesOfNouns(vocabulary, typeCount);
    // The carriers of each type: the first of each kind by line.
    std::vector<const VocabularyNoun*> singular(typeCount, nullptr);
    std::vector<const VocabularyNoun*> plural(typeCount, nullptr);
    TypeSet singularQuality(typeCount, false);
    TypeSet pluralQuality(typeCount, false);
    TypeSet carried(typeCount, false);
    const auto add = [&](const VocabularyNoun& noun, bool quality) {
        const bool plain = takesPlainVerb(noun.gender);
        auto& first = plain ? plural : singular;
        for (const std::int32_t type : noun.types) {
            const auto at = static_cast<std::size_t>(type);
            carried[at] = true;
            if (first[at] == nullptr || noun.line < first[at]->line) {
                first[at] = &noun;
                (plain ? pluralQuality : singularQuality)[at] = quality;
            }
        }
    };
    for (const VocabularyNoun& noun : vocabulary.nouns) add(noun, false);
    for (const VocabularyQualities& group : vocabulary.qualities) {
        if (!attachable(group, nounTypes)) continue;
        for (const VocabularyNoun& quality : group.qualities) add(quality, true);
    }
    std::vector<NumberClash> clashes;
    TypeSet reported(typeCount, false);
    for (std::size_t i = 0; i < vocabulary.verbs.size(); ++i) {
        const VocabularyVerbs& verbs = vocabulary.verbs[i];
        const auto subject = static_cast<std::size_t>(verbs.types.subjectType);
        // A subject type is marked as reported only once a header passes all the tests, so a
        // header without templates leaves the clash to a later one.
        if (verbs.templates == 0 || !holds(carried, verbs.types.objectType) || reported[subject] ||
            singular[subject] == nullptr || plural[subject] == nullptr) {
            continue;
        }
        reported[subject] = true;
        // The clash points into `vocabulary`, which therefore has to outlive it unchanged.
        clashes.push_back({i, singular[subject], plural[subject], singularQuality[subject],
                           pluralQuality[subject]});
    }
    return clashes;
}

}  // namespace bardolex
