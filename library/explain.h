// Where a poem comes from: the lines of one poem as the composer writes
// them, and the JSON document that explains the poem.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "composer/compose.h"
#include "poet/model.h"
#include "variety/sources.h"

namespace bardolex {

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
