// bardolex-lint --stats: the variety of one file's poems, as lines of text
// and as the "stats" object of its JSON document, each entry that cannot
// appear told why in the words of lint's own finding.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "lint/finding.h"

namespace bardolex {

// bardolex-lint's sample: seeds 1 to N, poems of 6 lines at width 60, the
// command's defaults.
inline constexpr std::uint32_t kDefaultSamples = 10000;

struct FileVariety {
    bool measured = false;     // false when the file does not load or writes no poem
    std::string text;          // the lines to print after the report, each ending with "\n"
    std::string json;          // the "stats" object, with "file"; empty unless measured
    bool outOfMemory = false;  // a tracked block was refused: nothing else is set
};

// Loads `bytes`, the contents of the file called `name`, as bardolex loads
// it, composes `samples` poems and measures them; `findings` are lint's for
// the same bytes. The heap refusing a container is std::bad_alloc.
FileVariety measureFile(std::string_view name, std::string_view bytes,
                        const std::vector<Finding>& findings, std::uint32_t samples);

// What a file that could not be read gets: no stats, and a line that says so.
FileVariety unmeasured(std::string_view name);

// `document`, lint's JSON document, with "stats" added as its last member:
// the one object when `files` held one file, else an array of the measured
// files' objects, in the order named. A single file that was not measured
// adds nothing.
std::string withStats(std::string document, std::span<const FileVariety> files);

}  // namespace bardolex
