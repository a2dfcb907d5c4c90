#include "composer/compose.h"

#include <algorithm>
#include <cstring>
#include <initializer_list>
#include <new>
#include <numeric>
#include <optional>
#include <span>
#include <string_view>
#include <utility>
#include <vector>

#include "base/tracked_memory.h"
#include "composer/phrase.h"
#include "composer/substitute.h"
#include "composer/wrap.h"

namespace bardolex {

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

// Every verb index, ordered by subject type, then object type, then file
// order, and where each subject type's verbs end: built once per poem, so a
// line looks up its few type pairs instead of walking every verb. The storage
// is file-static because a run can end inside the composer, and `shutdown`
// ends the process through `exit`, which frees only such storage.
std::vector<std::int32_t> verbOrder;
std::vector<std::int32_t> subjectEnds;

// A stable counting sort of `from` by `typeOf`; ends[t] becomes the end of
// type t's run in `to`.
template <typename TypeOf>
void sortByType(const Poet& poet, const std::vector<std::int32_t>& from,
                std::vector<std::int32_t>& to, std::vector<std::int32_t>& ends, TypeOf typeOf) {
    ends.assign(poet.typeCount, 0);
    for (std::int32_t verb : from) ++ends[typeOf(poet.verbs[verb])];
    std::exclusive_scan(ends.begin(), ends.end(), ends.begin(), 0);
    to.resize(from.size());
    for (std::int32_t verb : from) to[ends[typeOf(poet.verbs[verb])]++] = verb;
}

void indexVerbs(const Poet& poet) {
    try {
        std::vector<std::int32_t> inFileOrder(poet.verbCount);
        std::iota(inFileOrder.begin(), inFileOrder.end(), 0);
        std::vector<std::int32_t> byObject;
        std::vector<std::int32_t> objectEnds;
        sortByType(poet, inFileOrder, byObject, objectEnds,
                   [](const Verb& verb) { return verb.objectType; });
        sortByType(poet, byObject, verbOrder, subjectEnds,
                   [](const Verb& verb) { return verb.subjectType; });
    } catch (const std::bad_alloc&) {
        shutdown("Ran out of memory\n");
    }
}

// The verbs of one subject type and one object type, in file order.
std::span<const std::int32_t> verbsOf(const Poet& poet, std::int32_t subjectType,
                                      std::int32_t objectType) {
    const auto first = verbOrder.begin() + (subjectType == 0 ? 0 : subjectEnds[subjectType - 1]);
    const auto last = verbOrder.begin() + subjectEnds[subjectType];
    const auto objectOf = [&](std::int32_t verb) { return poet.verbs[verb].objectType; };
    const auto begin = std::partition_point(
        first, last, [&](std::int32_t verb) { return objectOf(verb) < objectType; });
    const auto end = std::partition_point(
        begin, last, [&](std::int32_t verb) { return objectOf(verb) == objectType; });
    // By offset and count: the libc++ of the WebAssembly build lacks the
    // span constructor from an iterator pair.
    return std::span<const std::int32_t>(verbOrder).subspan(
        static_cast<std::size_t>(begin - verbOrder.begin()), static_cast<std::size_t>(end - begin));
}

// The non-empty runs of verbsOf for the current line's phrases.
std::vector<std::span<const std::int32_t>> fittingRuns;

// Collects the runs of each pair of the phrases' types and counts their verbs.
// A verb fits exactly one pair, since a phrase's types are distinct.
std::int32_t countFitting(const Poet& poet, const NounPhrase& subject, const NounPhrase& object) {
    fittingRuns.clear();
    std::size_t count = 0;
    for (std::int32_t subjectType :
         std::span(subject.types, static_cast<std::size_t>(subject.typeCount))) {
        for (std::int32_t objectType :
             std::span(object.types, static_cast<std::size_t>(object.typeCount))) {
            const std::span<const std::int32_t> run = verbsOf(poet, subjectType, objectType);
            if (run.empty()) continue;
            try {
                fittingRuns.push_back(run);
            } catch (const std::bad_alloc&) {
                shutdown("Ran out of memory\n");
            }
            count += run.size();
        }
    }
    return static_cast<std::int32_t>(count);
}

// The fitting verb at `position` in file order: the lowest verb index that
// has more than `position` fitting verbs at or below it.
const Verb& fittingVerb(const Poet& poet, std::int32_t position) {
    if (fittingRuns.size() == 1) return poet.verbs[fittingRuns[0][position]];
    std::int32_t low = 0;
    std::int32_t high = poet.verbCount - 1;
    while (low < high) {
        const std::int32_t middle = low + (high - low) / 2;
        std::int64_t atOrBelow = 0;
        for (std::span<const std::int32_t> run : fittingRuns) {
            atOrBelow += std::upper_bound(run.begin(), run.end(), middle) - run.begin();
        }
        if (atOrBelow > position) {
            high = middle;
        } else {
            low = middle + 1;
        }
    }
    return poet.verbs[low];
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
    indexVerbs(poet);

    TextBuffer& poem = buffers.poem;
    poem.data[0] = '\0';
    std::int32_t length = 0;
    for (std::int32_t line = 0; line < shape.linesPerPoem; ++line) {
        const std::int32_t count = countAfterRepicks(poet, random, subject, object, pairsCanFit);
        const Verb& verb = fittingVerb(poet, randomBelow(random, count));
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

}  // namespace bardolex
