#include "composer/phrase.h"

namespace bardolex {

Status pickQuality(const Poet& poet, RandomSource& random, NounPhrase& phrase) {
    const Noun& noun = *phrase.noun;
    if (noun.typeCount == 0) return failure({"Strangely this noun had no types\n"});
    const NounType& type = poet.types[noun.types[randomBelow(random, noun.typeCount)]];
    if (type.qualityCount == 0) return Status{};
    phrase.quality = &type.qualities[randomBelow(random, type.qualityCount)];
    refreshPhrase(phrase);
    return Status{};
}

}  // namespace bardolex
