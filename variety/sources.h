// Where the entries of a loaded Poet were read, learnt as it loads in runs of
// entries on lines that follow one another, for the callers that explain
// poems and measure their variety, which ask for the file line of an entry.
#pragma once

#include <cstdint>
#include <vector>

#include "poet/loader.h"

namespace bardolex {

// Line `index` of the table and those after it up to the next run follow on
// in the file from line `number`.
struct LineRun {
    std::int32_t index;
    std::int32_t number;
};

// Entries `first` to `first + count - 1` of one kind, on lines of the table
// from `line` on, one each.
struct EntryRun {
    std::int32_t first;
    std::int32_t count;
    std::int32_t line;
};

// The table lines of one quality group's qualities, from `first` on.
struct QualityRun {
    std::int32_t first;
    std::int32_t count;
};

// A quality group that a later header for the same type replaced: none of its
// qualities is in the Poet. Its lines are lines of the table.
struct ReplacedQualities {
    std::int32_t header;  // its own header
    std::int32_t by;      // the later header that replaces it
    QualityRun qualities;
};

// Where every entry of a Poet stands, as lines of its table: a large file
// holds hundreds of thousands of entries, and few of them are ever asked
// for, so runs are kept and file lines found when asked.
struct PoetSources {
    std::vector<LineRun> runs;  // of the lines of the table, in order
    std::vector<EntryRun> exclamations;
    std::vector<EntryRun> nouns;
    // A run for each verb header's templates; the header is the line before.
    std::vector<EntryRun> templates;
    std::vector<std::int32_t> qualityHeaders;  // by type; -1 for a type without
    std::vector<QualityRun> qualities;         // by type, of the group that holds
    std::vector<ReplacedQualities> replaced;   // in the order they were replaced
    bool outOfMemory = false;                  // the heap refused one of these; they are not whole
};

// What the loader tells, filling `sources`.
LoadSources sourcesFor(PoetSources& sources);

// The file line (from 1, as bardolex-lint counts) of line `index` of the
// table, or 0 for none.
std::int32_t fileLine(const PoetSources& sources, std::int32_t index);

// The file line of the entry of each kind, by its place in the Poet, or 0
// when the sources do not have it. A template's header is its verb header.
std::int32_t exclamationLine(const PoetSources& sources, std::int32_t exclamation);
std::int32_t nounLine(const PoetSources& sources, std::int32_t noun);
std::int32_t templateLine(const PoetSources& sources, std::int32_t verb);
std::int32_t headerLine(const PoetSources& sources, std::int32_t verb);
std::int32_t qualityHeaderLine(const PoetSources& sources, std::int32_t type);
// Quality `index` of the group that holds for `type`.
std::int32_t qualityLine(const PoetSources& sources, std::int32_t type, std::int32_t index);
// Quality `index` of the group whose lines are `run`, replaced or not.
std::int32_t qualityLine(const PoetSources& sources, QualityRun run, std::int32_t index);

}  // namespace bardolex
