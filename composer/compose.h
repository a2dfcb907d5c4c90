// The line composer: a whole poem, line by line, from a loaded Poet and one
// random source.
#pragma once

#include <cstdint>

#include "composer/random.h"
#include "composer/text_buffer.h"
#include "poet/model.h"

namespace bardolex {

struct PoemShape {
    std::int32_t linesPerPoem = 6;  // 0 or less gives the empty poem
    std::int32_t lineWidth = 60;
};

// The driver's working buffers; the composer grows them when a text would
// not fit.
struct PoemBuffers {
    TextBuffer subject;
    TextBuffer object;
    TextBuffer poem;
};

// Writes the poem into `buffers.poem` as one NUL-terminated text, drawing
// every choice from `random`. When no pair of nouns can take any verb, or a
// line finds none in a million re-picks, ends the run through
// `shutdown("Couldnt find nouns to fit any verb\n")`.
void composePoem(PoemBuffers& buffers, const Poet& poet, PoemShape shape, RandomSource& random);

}  // namespace bardolex
