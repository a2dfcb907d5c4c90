#include "composer/compose.h"

#include <algorithm>
#include <cstring>
#include <initializer_list>
#include <optional>
#include <span>
#include <string_view>
#include <utility>

#include "composer/phrase.h"
#include "composer/substitute.h"
#include "driver/tracked_memory.h"

namespace {

constexpr const char* kNoFit = "Couldnt find nouns to fit any verb\n";
constexpr std::int64_t kMaxRepicks = 1000000;

// What a phrase was on the line before: the same noun with the very same
// quality entry is written as a pronoun.
struct PreviousPhrase {
    std::int32_t nounIndex = -1;
    const Noun* quality = nullptr;
};

PreviousPhrase remember(const NounPhrase& phrase) {
    return PreviousPhrase{phrase.nounIndex, phrase.quality};
}

bool carries(const std::int32_t* types, std::int32_t typeCount, std::int32_t type) {
    return std::find(types, types + typeCount, type) != types + typeCount;
}

bool fits(const Verb& verb, const NounPhrase& subject, const NounPhrase& object) {
    return carries(subject.types, subject.typeCount, verb.subjectType) &&
           carries(object.types, object.typeCount, verb.objectType);
}

std::int32_t countFitting(const Poet& poet, const NounPhrase& subject, const NounPhrase& object) {
    return static_cast<std::int32_t>(
        std::count_if(poet.verbs, poet.verbs + poet.verbCount,
                      [&](const Verb& verb) { return fits(verb, subject, object); }));
}

const Verb& fittingVerb(const Poet& poet, const NounPhrase& subject, const NounPhrase& object,
                        std::int32_t position) {
    for (std::int32_t i = 0;; ++i) {
        if (fits(poet.verbs[i], subject, object) && position-- == 0) return poet.verbs[i];
    }
}

// Whether re-picking bare nouns can ever find a fit: some verb's subject type
// and object type are each carried by some noun.
bool somePairFits(const Poet& poet) {
    auto* carried = static_cast<bool*>(trackedAlloc(poet.typeCount, nullptr));
    std::fill(carried, carried + poet.typeCount, false);
    for (const Noun& noun : std::span(poet.nouns, static_cast<std::size_t>(poet.nounCount))) {
        for (std::int32_t type : std::span(noun.types, static_cast<std::size_t>(noun.typeCount))) {
            carried[type] = true;
        }
    }
    const bool found = std::any_of(poet.verbs, poet.verbs + poet.verbCount, [&](const Verb& verb) {
        return carried[verb.subjectType] && carried[verb.objectType];
    });
    trackedFree(carried);
    return found;
}

std::int32_t countAfterRepicks(const Poet& poet, RandomSource& random, NounPhrase& subject,
                               NounPhrase& object, std::optional<bool>& pairsCanFit) {
    std::int32_t count = countFitting(poet, subject, object);
    if (count > 0) return count;
    if (!pairsCanFit.has_value()) pairsCanFit = somePairFits(poet);
    if (!*pairsCanFit) shutdown(kNoFit);
    for (std::int64_t repicks = 0; count == 0; ++repicks) {
        if (repicks == kMaxRepicks) shutdown(kNoFit);
        pickNoun(poet, random, subject);
        pickNoun(poet, random, object);
        count = countFitting(poet, subject, object);
    }
    return count;
}

void writeText(TextBuffer& buffer, std::initializer_list<std::string_view> parts) {
    std::size_t length = 0;
    for (std::string_view part : parts) length += part.size();
    reserveText(buffer, static_cast<std::int64_t>(length) + 1, 0);
    char* out = buffer.data;
    for (std::string_view part : parts) out = std::copy(part.begin(), part.end(), out);
    *out = '\0';
}

void writePhrase(NounPhrase& phrase, PreviousPhrase previous, const PronounTable::Row& repeated) {
    if (phrase.nounIndex == previous.nounIndex && phrase.quality == previous.quality) {
        writeText(*phrase.text, {pronoun(repeated, phrase.gender)});
    } else if (phrase.quality != nullptr) {
        writeText(*phrase.text,
                  {pronoun(kPronouns.possessive, phrase.ownerGender), " ", phrase.quality->text});
    } else {
        writeText(*phrase.text, {phrase.noun->text});
    }
}

// Appends `parts` to the poem at `start`; the text before `start` is kept.
void writeLine(TextBuffer& poem, std::int32_t start,
               std::initializer_list<std::string_view> parts) {
    std::size_t length = 0;
    for (std::string_view part : parts) length += part.size();
    reserveText(poem, start + static_cast<std::int64_t>(length) + 1, start);
    char* out = poem.data + start;
    for (std::string_view part : parts) out = std::copy(part.begin(), part.end(), out);
    *out = '\0';
}

void substitutePlaceholders(TextBuffer& poem, std::int32_t start, const NounPhrase& subject,
                            const NounPhrase& object) {
    replaceAll("*sub", subject.text->data, poem, start);
    replaceAll("*psub", pronoun(kPronouns.possessive, subject.gender), poem, start);
    replaceAll("*ref", pronoun(kPronouns.reflexive, subject.gender), poem, start);
    replaceAll("*obj", object.text->data, poem, start);
    replaceAll("*pobj", pronoun(kPronouns.possessive, object.gender), poem, start);
}

void transition(const Poet& poet, RandomSource& random, NounPhrase& subject, NounPhrase& object) {
    const std::int32_t t = randomBelow(random, 100);
    if (t < 15) {
        pickNoun(poet, random, object);
    } else if (t < 30) {
        pickNoun(poet, random, subject);
    } else if (t < 45) {
        pickQuality(poet, random, object);
    } else if (t < 60) {
        pickQuality(poet, random, subject);
    } else if (t < 80) {
        std::swap(subject, object);
    }
}

}  // namespace

void composePoem(PoemBuffers& buffers, const Poet& poet, PoemShape shape, RandomSource& random) {
    NounPhrase subject{};
    NounPhrase object{};
    subject.text = &buffers.subject;
    object.text = &buffers.object;
    pickNoun(poet, random, subject);
    pickNoun(poet, random, object);
    PreviousPhrase previousSubject;
    PreviousPhrase previousObject;
    std::optional<bool> pairsCanFit;

    TextBuffer& poem = buffers.poem;
    poem.data[0] = '\0';
    std::int32_t length = 0;
    for (std::int32_t line = 0; line < shape.linesPerPoem; ++line) {
        const std::int32_t count = countAfterRepicks(poet, random, subject, object, pairsCanFit);
        const Verb& verb = fittingVerb(poet, subject, object, randomBelow(random, count));
        const char* exclamation = nullptr;
        if (randomBelow(random, 100) <= 32) {
            exclamation = poet.exclamations[randomBelow(random, poet.exclamationCount)];
        }
        writePhrase(object, previousObject, kPronouns.object);
        writePhrase(subject, previousSubject, kPronouns.subject);
        if (exclamation != nullptr) {
            writeLine(poem, length, {exclamation, " ", verb.text, ",\n"});
        } else {
            writeLine(poem, length, {verb.text, ",\n"});
        }
        substitutePlaceholders(poem, length, subject, object);
        char& first = poem.data[length];
        if (first >= 'a' && first <= 'z') first = static_cast<char>(first - 'a' + 'A');
        wrapLine(poem, length, shape.lineWidth);
        length += static_cast<std::int32_t>(std::strlen(poem.data + length));
        previousSubject = remember(subject);
        previousObject = remember(object);
        transition(poet, random, subject, object);
    }
    if (shape.linesPerPoem > 0) poem.data[length - 2] = '.';
}
