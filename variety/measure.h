// The variety of a poet's poems: a sample composed from fixed seeds, what it
// held, which entries of the file never appeared in it and whether the rules
// allow them at all, and the lines that come back within one poem.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/status.h"
#include "composer/compose.h"
#include "composer/verb_index.h"
#include "poet/model.h"
#include "variety/sources.h"

namespace bardolex {

// The poems of seeds 1 to `samples`, as `bardolex FILE -S<seed> -L<lines>
// -W<width>` writes them. Seed 0 is left out: it gives the poem of seed 1.
struct SampleSettings {
    std::uint32_t samples = 10000;
    PoemShape shape;
};

enum class EntryClass : std::uint8_t { Template, Noun, Quality, Exclamation };

// Why an entry can never appear, by lint's fit analysis, or Rare when the
// rules allow it and the sample merely held none.
enum class NeverCause : std::uint8_t {
    Rare,
    UnusableVerbs,      // no noun or quality carries a type of its verb header
    UnfitNoun,          // no verb header names one of its types
    UnfitQuality,       // the same, for a quality
    UnownedQualities,   // no noun carries the type of its quality header
    ReplacedQualities,  // a later header for the same type replaced its group
};

struct NeverEntry {
    std::int32_t line;  // the entry's file line
    EntryClass kind;
    NeverCause cause;
    // Where bardolex-lint tells the cause: the verb header for a template,
    // the quality header for an unowned group, the replacing header for a
    // replaced one, else the entry's own line; 0 for Rare.
    std::int32_t causeLine;
};

// A line written more than once in one poem, by its text without the breaks
// of the width and the line's end.
struct RepeatedLine {
    std::string text;
    std::int32_t times;   // the most times it came in one poem
    std::uint32_t poems;  // the poems that hold it more than once
    std::uint32_t seed;   // the first seed whose poem holds it `times` times
};

// At most this many repeated lines are kept, those that repeat most.
inline constexpr std::size_t kMostRepeated = 10;

struct EntryCounts {
    std::int32_t templates = 0;
    std::int32_t nouns = 0;
    std::int32_t qualities = 0;  // those of replaced groups included
    std::int32_t exclamations = 0;
};

struct Variety {
    SampleSettings settings;
    std::int64_t lines = 0;  // the lines the sample's poems hold
    std::int64_t distinctLines = 0;
    std::int64_t distinctPoems = 0;
    EntryCounts entries;
    std::vector<NeverEntry> never;      // by line
    std::vector<RepeatedLine> repeats;  // most times first, then most poems, then lowest seed
};

// Composes the sample from `poet` (loaded with `sources`, indexed in
// `index`, its texts' lengths kept in `lengths` unless null) and measures it
// into `variety`. Lines and poems are told apart by a 64-bit hash of their
// bytes. The failure of the first poem that the command would not write (no
// nouns fit a verb, a refused block) is returned, `variety` then incomplete;
// the heap refusing a container is std::bad_alloc.
Status measureVariety(const Poet& poet, const VerbIndex& index, const TextLengths* lengths,
                      const PoetSources& sources, SampleSettings settings, Variety& variety);

// "template", "noun", "quality" or "exclamation".
std::string_view entryClassName(EntryClass kind);

// The figures as one JSON object, on several lines:
//   {"samples": N, "seeds": [1, N] (or [] for none), "linesPerPoem": L, "width": W,
//    "linesWritten": N, "distinctLines": N, "distinctPoems": N,
//    "entries": {"template": N, "noun": N, "quality": N, "exclamation": N},
//    "never": [{"line": L, "kind": KIND, "reason": "rules" or "rare"}, ...],
//    (a "rules" entry also with "ruleLine": the line its cause is told at)
//    "repeats": [{"text": TEXT, "times": N, "poems": N, "seed": S}, ...]}
// `file`, unless empty, comes first as "file"; `whys`, unless empty, holds
// for each of `never` a text that, unless empty, is written as its "why".
std::string varietyJson(const Variety& variety, std::string_view file = {},
                        std::span<const std::string> whys = {});

}  // namespace bardolex
