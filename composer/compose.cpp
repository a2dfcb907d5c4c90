#include "composer/compose.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <span>
#include <string_view>
#include <utility>

#include "base/bytes.h"
#include "composer/phrase.h"
#include "composer/substitute.h"
#include "composer/verb_index.h"
#include "composer/wrap.h"

namespace bardolex {

namespace {

constexpr const char* kNoFit = "Couldnt find nouns to fit any verb\n";
// A line whose phrases fit no verb draws both again, up to this many times.
constexpr std::int64_t kMaxRepicks = 1000000;

// Out of 100, a line starts with an exclamation at this draw or below: 33 in 100.
constexpr std::int32_t kExclamationAtMost = 32;

// How the phrases change after a line, by a draw out of 100: below the first
// band a new object, below the second a new subject, then a quality for the
// object, one for the subject, and the two swap places; from the last band
// on they stay as they are.
constexpr std::int32_t kNewObjectBelow = 15;
constexpr std::int32_t kNewSubjectBelow = 30;
constexpr std::int32_t kObjectQualityBelow = 45;
constexpr std::int32_t kSubjectQualityBelow = 60;
constexpr std::int32_t kSwapBelow = 80;

// Every line ends so; the poem's last comma becomes a period.
constexpr std::string_view kLineEnd = ",\n";

// What a phrase was on the line before: the same noun with the very same
// quality entry is written as a pronoun.
struct PreviousPhrase {
    std::int32_t nounIndex = -1;
    const Noun* quality = nullptr;
};

PreviousPhrase remember(const NounPhrase& phrase) {
    return PreviousPhrase{phrase.nounIndex, phrase.quality};
}

// What one poem's lines share: the verb index, the fitting verbs of the
// current line and the kept lengths of texts.
struct Composition {
    BlockRegistry& blocks;
    const Poet& poet;
    VerbIndex index;
    FittingVerbs fitting;
    const TextLengths* lengths;  // null: each text is measured where it is used
};

// Collects the verbs that fit the phrases, drawing both phrases again while
// none does; sets `count` to how many fit.
Status fitAfterRepicks(Composition& composition, RandomSource& random, NounPhrase& subject,
                       NounPhrase& object, std::int32_t& count) {
    const Poet& poet = composition.poet;
    if (Status status =
            collectFitting(composition.fitting, composition.index, poet, subject, object);
        !status.ok()) {
        return status;
    }
    count = composition.fitting.verbCount;
    if (count > 0) return Status{};
    if (!composition.index.pairsCanFit) return failure({kNoFit});
    for (std::int64_t repicks = 0; count == 0; ++repicks) {
        if (repicks == kMaxRepicks) return failure({kNoFit});
        pickNoun(poet, random, subject);
        pickNoun(poet, random, object);
        if (Status status =
                collectFitting(composition.fitting, composition.index, poet, subject, object);
            !status.ok()) {
            return status;
        }
        count = composition.fitting.verbCount;
    }
    return Status{};
}

// Writes `parts` into `buffer` at `start`, and sets `written` to their
// length; the text before `start` is kept. The count of parts is the type's,
// so that the loops over the few a line has unroll.
template <std::size_t Count>
Status writeParts(TextBuffer& buffer, std::int32_t start, const std::string_view (&parts)[Count],
                  std::int32_t& written) {
    std::size_t length = 0;
    for (std::string_view part : parts) length += part.size();
    if (Status status = reserveText(buffer, start + static_cast<std::int64_t>(length) + 1, start);
        !status.ok()) {
        return status;
    }
    char* out = buffer.data + start;
    for (std::string_view part : parts) out = copyPiece(out, part.data(), part.size());
    *out = '\0';
    written = static_cast<std::int32_t>(length);
    return Status{};
}

bool repeats(const NounPhrase& phrase, PreviousPhrase previous) {
    return phrase.nounIndex == previous.nounIndex && phrase.quality == previous.quality;
}

PhraseSource sourceOf(const NounPhrase& phrase, PreviousPhrase previous) {
    return PhraseSource{phrase.nounIndex, phrase.quality, repeats(phrase, previous)};
}

// Sets `phrase.rendered` for this line. A pronoun or a bare noun is not
// copied; a noun too long for the phrase's buffer is, so that the buffer
// grows (or its refusal is the failure) as when every phrase was written.
Status writePhrase(NounPhrase& phrase, PreviousPhrase previous, const PronounTable::Row& repeated,
                   const Composition& composition) {
    if (repeats(phrase, previous)) {
        phrase.rendered = pronoun(repeated, phrase.gender);  // shorter than any buffer
        return Status{};
    }
    std::int32_t length = 0;
    if (phrase.quality != nullptr) {
        if (Status status = writeParts(*phrase.text, 0,
                                       {pronoun(kPronouns.possessive, phrase.ownerGender), " ",
                                        qualityText(composition.lengths, composition.poet,
                                                    phrase.qualityType, *phrase.quality)},
                                       length);
            !status.ok()) {
            return status;
        }
        phrase.rendered = {phrase.text->data, static_cast<std::size_t>(length)};
        return Status{};
    }
    phrase.rendered = nounText(composition.lengths, composition.poet, phrase.nounIndex);
    if (phrase.rendered.size() < static_cast<std::size_t>(phrase.text->capacity)) {
        return Status{};
    }
    if (Status status = writeParts(*phrase.text, 0, {phrase.rendered}, length); !status.ok()) {
        return status;
    }
    phrase.rendered = {phrase.text->data, static_cast<std::size_t>(length)};
    return Status{};
}

// The placeholders of a template, in the order they are replaced.
constexpr std::array<std::string_view, 5> kPlaceholders = {"*sub", "*psub", "*ref", "*obj",
                                                           "*pobj"};
constexpr std::size_t kLongestPlaceholder = [] {
    std::size_t longest = 0;
    for (std::string_view placeholder : kPlaceholders)
        longest = std::max(longest, placeholder.size());
    return longest;
}();

constexpr bool pronounsAreInert() {
    for (const PronounTable::Row& row :
         {kPronouns.subject, kPronouns.object, kPronouns.possessive, kPronouns.reflexive}) {
        for (std::string_view word : row) {
            if (word.empty() || word.find('*') != std::string_view::npos) return false;
        }
    }
    return true;
}

// The line of `length` bytes at `start`; sets `length` to its new length.
Status substitutePlaceholders(TextBuffer& poem, std::int32_t start, const NounPhrase& subject,
                              const NounPhrase& object, std::int32_t& length) {
    // A pronoun is a word without a star; a noun is the poet's text.
    static_assert(pronounsAreInert());
    const Substitution substitutions[] = {
        {kPlaceholders[0], subject.rendered},
        {kPlaceholders[1], pronoun(kPronouns.possessive, subject.gender), true},
        {kPlaceholders[2], pronoun(kPronouns.reflexive, subject.gender), true},
        {kPlaceholders[3], object.rendered},
        {kPlaceholders[4], pronoun(kPronouns.possessive, object.gender), true},
    };
    return replaceEach(substitutions, kLongestPlaceholder, poem, start, length);
}

Status transition(const Poet& poet, RandomSource& random, NounPhrase& subject, NounPhrase& object) {
    const std::int32_t t = randomBelow(random, 100);
    if (t < kNewObjectBelow) {
        pickNoun(poet, random, object);
    } else if (t < kNewSubjectBelow) {
        pickNoun(poet, random, subject);
    } else if (t < kObjectQualityBelow) {
        return pickQuality(poet, random, object);
    } else if (t < kSubjectQualityBelow) {
        return pickQuality(poet, random, subject);
    } else if (t < kSwapBelow) {
        std::swap(subject, object);
    }
    return Status{};
}

}  // namespace

Status composePoem(BlockRegistry& blocks, PoemBuffers& buffers, const Poet& poet,
                   const VerbIndex* index, const TextLengths* lengths, PoemShape shape,
                   RandomSource& random, const PoemTrace* trace) {
    NounPhrase subject{};
    NounPhrase object{};
    subject.text = &buffers.subject;
    object.text = &buffers.object;
    pickNoun(poet, random, subject);
    pickNoun(poet, random, object);
    PreviousPhrase previousSubject;
    PreviousPhrase previousObject;
    Composition composition{blocks, poet, {}, {}, lengths};
    if (index != nullptr) {
        composition.index = *index;
    } else if (Status status = indexVerbs(blocks, poet, composition.index); !status.ok()) {
        return status;
    }
    if (Status status = makeFittingVerbs(blocks, composition.fitting); !status.ok()) {
        return status;
    }

    TextBuffer& poem = buffers.poem;
    poem.data[0] = '\0';
    std::int32_t length = 0;
    for (std::int32_t line = 0; line < shape.linesPerPoem; ++line) {
        std::int32_t count = 0;
        if (Status status = fitAfterRepicks(composition, random, subject, object, count);
            !status.ok()) {
            return status;
        }
        const Verb& verb = fittingVerb(composition.fitting, poet, randomBelow(random, count));
        std::int32_t exclamationIndex = -1;
        if (randomBelow(random, 100) <= kExclamationAtMost) {
            exclamationIndex = randomBelow(random, poet.exclamationCount);
        }
        if (Status status = writePhrase(object, previousObject, kPronouns.object, composition);
            !status.ok()) {
            return status;
        }
        if (Status status = writePhrase(subject, previousSubject, kPronouns.subject, composition);
            !status.ok()) {
            return status;
        }
        const std::string_view verbLine = verbText(lengths, poet, verb);
        // The line's length is carried from step to step, never measured.
        std::int32_t lineLength = 0;
        if (Status status = exclamationIndex >= 0
                                ? writeParts(poem, length,
                                             {exclamationText(lengths, poet, exclamationIndex), " ",
                                              verbLine, kLineEnd},
                                             lineLength)
                                : writeParts(poem, length, {verbLine, kLineEnd}, lineLength);
            !status.ok()) {
            return status;
        }
        if (Status status = substitutePlaceholders(poem, length, subject, object, lineLength);
            !status.ok()) {
            return status;
        }
        char& first = poem.data[length];
        if (first >= 'a' && first <= 'z') first = static_cast<char>(first - 'a' + 'A');
        if (Status status = wrapLine(poem, length, shape.lineWidth, lineLength); !status.ok()) {
            return status;
        }
        const std::int32_t start = length;
        length += lineLength;
        if (trace != nullptr) {
            trace->line(trace->context,
                        LineSource{start, length, static_cast<std::int32_t>(&verb - poet.verbs),
                                   exclamationIndex, sourceOf(subject, previousSubject),
                                   sourceOf(object, previousObject)});
        }
        previousSubject = remember(subject);
        previousObject = remember(object);
        if (Status status = transition(poet, random, subject, object); !status.ok()) {
            return status;
        }
    }
    if (shape.linesPerPoem > 0) poem.data[length - std::ssize(kLineEnd)] = '.';
    buffers.poemLength = length;
    return Status{};
}

}  // namespace bardolex
