// The line composer: a whole poem, line by line, from a loaded Poet and one
// random source.
#pragma once

#include <cstdint>
#include <span>

#include "base/status.h"
#include "base/tracked_memory.h"
#include "composer/random.h"
#include "composer/text_buffer.h"
#include "composer/text_lengths.h"
#include "composer/verb_index.h"
#include "poet/model.h"

namespace bardolex {

struct PoemShape {
    std::int32_t linesPerPoem = 6;  // 0 or less gives the empty poem
    std::int32_t lineWidth = 60;
};

// The working buffers; the composer grows them when a text would not fit.
struct PoemBuffers {
    TextBuffer subject;
    TextBuffer object;
    TextBuffer poem;
    std::int32_t poemLength;  // of the text in `poem`, once a poem is composed
};

// The first size of each working buffer and what a refusal of it writes.
struct BufferPlan {
    std::int32_t capacity;
    const char* failMessage;
};
inline constexpr BufferPlan kSubjectBuffer = {256, "Couldnt allocate space for subject string\n"};
inline constexpr BufferPlan kObjectBuffer = {256, "Couldnt allocate space for object string\n"};
inline constexpr BufferPlan kPoemBuffer = {
    64000, "Ran out of memory allocating buffer to recieve poems\n"};

inline Status makeTextBuffer(BlockRegistry& blocks, const BufferPlan& plan, TextBuffer& buffer) {
    return makeTextBuffer(blocks, plan.capacity, plan.failMessage, buffer);
}
inline void makeTextBufferIn(BlockRegistry& blocks, std::span<char> room, const BufferPlan& plan,
                             TextBuffer& buffer) {
    makeTextBufferIn(blocks, room.data(), static_cast<std::int32_t>(room.size()), plan.capacity,
                     plan.failMessage, buffer);
}

// What one line of a poem was made of, for a caller that explains poems.
struct PhraseSource {
    std::int32_t noun;    // index in Poet::nouns
    const Noun* quality;  // the quality it carries, or null
    bool pronoun;         // written as a pronoun: the same phrase as on the line before
};
struct LineSource {
    std::int32_t start;  // the line's bytes in the poem, line feeds included: [start, end)
    std::int32_t end;
    std::int32_t verb;         // index in Poet::verbs
    std::int32_t exclamation;  // index in Poet::exclamations, or -1 for none
    PhraseSource subject;
    PhraseSource object;
};
struct PoemTrace {
    void (*line)(void* context, const LineSource& line);
    void* context;
};

// Writes the poem into `buffers.poem` as one NUL-terminated text of
// `buffers.poemLength` bytes, drawing every choice from `random`, with the
// poet's verb index (`indexVerbs`) as a caller that composes many poems from
// one poet keeps it, or null to build one, and the lengths of its texts as
// such a caller keeps them, or null to measure each text where it is used.
// Its own blocks are taken in `blocks`. When no pair of nouns can take any
// verb, or a line finds none in a million re-picks, returns the failure
// "Couldnt find nouns to fit any verb\n"; a refused block is the failure of
// its allocation. `trace`, unless null, is told each line as it is written.
Status composePoem(BlockRegistry& blocks, PoemBuffers& buffers, const Poet& poet,
                   const VerbIndex* index, const TextLengths* lengths, PoemShape shape,
                   RandomSource& random, const PoemTrace* trace = nullptr);

}  // namespace bardolex
