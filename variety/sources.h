// Where the entries of a loaded Poet were read: the file line of each, learnt
// as it loads, for the callers that explain poems and measure their variety.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "poet/loader.h"

namespace bardolex {

// Where the lines of one quality group lie in `PoetSources::qualityLines`.
struct QualityRun {
    std::int32_t first;
    std::int32_t count;
};

// A quality group that a later header for the same type replaced: none of its
// qualities is in the Poet.
struct ReplacedQualities {
    std::int32_t header;  // its own header
    std::int32_t by;      // the later header that replaces it
    QualityRun qualities;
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
    std::vector<std::int32_t> headers;         // of each template's verb header
    std::vector<std::int32_t> qualityHeaders;  // by type; 0 for a type without
    std::vector<QualityRun> qualities;         // by type, of the group that holds
    // Of every group, replaced or not, one group after another: a file may
    // hold thousands, too many for a vector each.
    std::vector<std::int32_t> qualityLines;
    std::vector<ReplacedQualities> replaced;  // in the order they were replaced
    bool outOfMemory = false;                 // the heap refused one of these; they are not whole
};

// What the loader tells, filling `sources`: file lines are set once the load
// is done, by `finishSources`, which may fail with std::bad_alloc.
LoadSources sourcesFor(PoetSources& sources);
void finishSources(PoetSources& sources);

// The file lines of the qualities of `run`, one for each.
std::span<const std::int32_t> linesOf(const PoetSources& sources, QualityRun run);

// The file line of quality `index` of the group that holds for `type`, or 0
// when the sources do not have it.
std::int32_t qualityLine(const PoetSources& sources, std::int32_t type, std::int32_t index);

}  // namespace bardolex
