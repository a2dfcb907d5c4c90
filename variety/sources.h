// Where the entries of a loaded Poet were read: the file line of each, learnt
// as it loads, for the callers that explain poems and measure their variety.
#pragma once

#include <cstdint>
#include <vector>

#include "poet/loader.h"

namespace bardolex {

// A quality group that a later header for the same type replaced: none of its
// qualities is in the Poet.
struct ReplacedQualities {
    std::int32_t header;  // its own header
    std::int32_t by;      // the later header that replaces it
    std::vector<std::int32_t> qualities;
};

// Line `index` of the table and those after it up to the next run follow on
// in the file from line `number`.
struct LineRun {
    std::int32_t index;
    std::int32_t number;
};

// The file line (from 1, as bardolex-lint counts) of every entry of a Poet.
struct PoetSources {
    std::vector<LineRun> runs;  // of the lines of the table, in order
    std::vector<std::int32_t> exclamations;
    std::vector<std::int32_t> nouns;
    std::vector<std::int32_t> templates;
    std::vector<std::int32_t> headers;                 // of each template's verb header
    std::vector<std::int32_t> qualityHeaders;          // by type; 0 for a type without
    std::vector<std::vector<std::int32_t>> qualities;  // by type
    std::vector<ReplacedQualities> replaced;           // in the order they were replaced
    bool outOfMemory = false;  // the heap refused one of these; they are not whole
};

// What the loader tells, filling `sources`: file lines are set once the load
// is done, by `finishSources`, which may fail with std::bad_alloc.
LoadSources sourcesFor(PoetSources& sources);
void finishSources(PoetSources& sources);

}  // namespace bardolex
