#include "composer/phrase.h"

namespace bardolex {

void refreshPhrase(NounPhrase& phrase) {
    phrase.ownerGender = phrase.noun->gender;
    const Noun& effective = phrase.quality != nullptr ? *phrase.quality : *phrase.noun;
    phrase.gender = effective.gender;
    phrase.typeCount = effective.typeCount;
    phrase.types = effective.types;
}

void pickNoun(const Poet& poet, RandomSource& random, NounPhrase& phrase) {
    phrase.nounIndex = randomBelow(random, poet.nounCount);
    phrase.noun = &poet.nouns[phrase.nounIndex];
    phrase.quality = nullptr;
    refreshPhrase(phrase);
}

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
