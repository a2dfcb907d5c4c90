/*
 * Replaces a phrase's quality with at most two random draws, first a type, then one of its
 * qualities.
 */
#include "composer/phrase.h"

namespace bardolex {

Status pickQuality(const Poet& poet, RandomSource& random, NounPhrase& phrase) {
    const Noun& noun = *phrase.noun;
    if (noun.typeCount == 0) return failure({"Strangely this noun had no types\n"});
    const std::int32_t drawn = noun.types[randomBelow(random, noun.typeCount)];
    const NounType& type = poet.types[drawn];
    if (type.qualityCount == 0) return Status{};
    phrase.quality = &type.qualities[randomBelow(random, type.qualityCount)];
    phrase.qualityType = drawn;
    // The quality now decides gender and types, so both are derived again.
    refreshPhrase(phrase);
    return Status{};
}

}  // namespace bardolex
