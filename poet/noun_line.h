// Noun lines: the text, gender marker and type tags of a noun or a quality,
// the text a copy of the line or the line itself, cut in place.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "base/status.h"
#include "base/tracked_memory.h"
#include "poet/lines.h"
#include "poet/model.h"
#include "poet/types.h"

namespace bardolex {

struct GenderMarker {
    std::string_view marker;
    Gender gender;
};

// The markers in the order they are searched for: the first of this order
// that occurs anywhere on a line wins.
inline constexpr GenderMarker kGenderMarkers[] = {
    {"(he)", Gender::He},     {"(she)", Gender::She}, {"(it)", Gender::It},
    {"(they)", Gender::They}, {"(i)", Gender::I},     {"(we)", Gender::We},
};

// The marker that sets the gender of `line`, or null when it holds none.
const GenderMarker* findGenderMarker(std::string_view line);

// How many types `line` declares: its "/" count minus 1 (less than 1 when it
// names none).
std::int32_t declaredTypeCount(std::string_view line);

// Stores the indices of the distinct type names on `line`, ascending, in
// `out`, which must have room for `declaredTypeCount(line)` entries; every
// name on the line must be in `types`. Returns how many it stored.
std::int32_t matchNounTypes(std::string_view line, const TypeList& types, std::int32_t* out);

// Parses the `count` noun or quality lines of `table` from line `first` on
// into `nouns`, with the numbers that discovery left in `names`; the lines
// are followed by their section's end. Each noun gets its line's gender and
// its text, the line before its first "(": with `inPlace` the line itself,
// cut there once read, for lines that nothing reads again; otherwise a copy,
// a block of `blocks`. Its types, the distinct ones in ascending index order,
// take the place of the line's numbers with `inPlace`, and otherwise go to
// `room`, which has space for every number of the lines.
// A line without a gender marker ("Trouble on line:", the line, "Couldnt
// find genda of noun", "It went wrong") or with fewer than two "/" is the
// failure returned; so is a refused copy. The failing line is as it was;
// the nouns before it are filled.
Status parseNounLines(BlockRegistry& blocks, LineTable table, std::int32_t first,
                      std::int32_t count, const LineNames& names, bool inPlace, std::int32_t* room,
                      Noun* nouns, const TypeList& types);

}  // namespace bardolex
