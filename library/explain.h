// Where a poem comes from: the file lines of the entries a poet's poems are
// made of, learnt as it loads, and the JSON document that explains a poem.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "composer/compose.h"
#include "poet/loader.h"
#include "poet/model.h"

namespace bardolex {

// The file line (from 1, as bardolex-lint counts) of every entry of a Poet.
struct PoetSources {
    std::vector<std::int32_t> numbers;  // of each line of the table, in order
    std::vector<std::int32_t> exclamations;
    std::vector<std::int32_t> nouns;
    std::vector<std::int32_t> templates;
    std::vector<std::int32_t> headers;                 // of each template's verb header
    std::vector<std::int32_t> qualityHeaders;          // by type; 0 for a type without
    std::vector<std::vector<std::int32_t>> qualities;  // by type
    bool outOfMemory = false;  // the heap refused one of these; they are not whole
};

// What the loader tells, filling `sources`: file lines are set once the load
// is done, by `finishSources`.
LoadSources sourcesFor(PoetSources& sources);
void finishSources(PoetSources& sources);

// Collects the lines of one poem as the composer writes them.
PoemTrace traceInto(std::vector<LineSource>& lines);

// The document for the poem `poem` (its bytes) with the number `number`
// and the lines the composer told:
//   {"number": N, "seed": S, "lines": [{"text": TEXT, "entries": [...]}, ...]}
// each entry {"kind": KIND, "line": L} with, for a subject or an object,
// "pronoun" (written as a pronoun, the same phrase as on the line before) and,
// for a quality and its header, "of": "subject" or "object".
std::string explainDocument(const Poet& poet, const PoetSources& sources, std::uint32_t seed,
                            std::string_view poem, const std::vector<LineSource>& lines);

}  // namespace bardolex
