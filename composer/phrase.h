// Noun phrases: a noun of the Poet, perhaps carrying one quality, with the
// gender and types that pronouns and verbs see; and the pronoun forms.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "base/status.h"
#include "composer/random.h"
#include "composer/text_buffer.h"
#include "poet/model.h"

namespace bardolex {

struct NounPhrase {
    std::int32_t nounIndex;
    const Noun* noun;
    const Noun* quality;       // null for a bare noun
    std::int32_t qualityType;  // the type whose quality it is
    TextBuffer* text;          // where a phrase with a quality is written for a line
    Gender gender;             // the quality's when one is attached
    Gender ownerGender;        // always the noun's
    std::int32_t typeCount;
    const std::int32_t* types;  // the quality's when one is attached
    // The phrase as the current line says it: in `text`, or the bytes of
    // the noun's text or of a pronoun themselves.
    std::string_view rendered;
};

// Pronoun forms, each row indexed by Gender.
struct PronounTable {
    using Row = std::array<std::string_view, 6>;
    Row subject;
    Row object;
    Row possessive;
    Row reflexive;
};

inline constexpr PronounTable kPronouns = {
    {"he", "she", "it", "they", "i", "we"},
    {"him", "her", "it", "them", "me", "us"},
    {"his", "her", "its", "their", "my", "our"},
    {"himself", "herself", "itself", "themselves", "myself", "ourselves"},
};

inline std::string_view pronoun(const PronounTable::Row& row, Gender gender) {
    return row[static_cast<std::size_t>(gender)];
}

// Derives gender, ownerGender, typeCount and types from noun and quality.
inline void refreshPhrase(NounPhrase& phrase) {
    phrase.ownerGender = phrase.noun->gender;
    const Noun& effective = phrase.quality != nullptr ? *phrase.quality : *phrase.noun;
    phrase.gender = effective.gender;
    phrase.typeCount = effective.typeCount;
    phrase.types = effective.types;
}

// One draw: a new noun, without a quality (even when the same noun comes).
// Inline: a line that fits no verb draws two again and again.
inline void pickNoun(const Poet& poet, RandomSource& random, NounPhrase& phrase) {
    phrase.nounIndex = randomBelow(random, poet.nounCount);
    phrase.noun = &poet.nouns[phrase.nounIndex];
    phrase.quality = nullptr;
    refreshPhrase(phrase);
}

// Draws one of the noun's own types and, when that type has qualities, one of
// them, which replaces any earlier quality. A type without qualities leaves
// the phrase as it was. A noun without types, which no loaded Poet holds, is
// the failure "Strangely this noun had no types\n".
Status pickQuality(const Poet& poet, RandomSource& random, NounPhrase& phrase);

}  // namespace bardolex
