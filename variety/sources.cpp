/*
 * Records on which table lines a poet's entries stand while it loads, then turns an entry's place
 * into its file line. The callbacks `entries` and `number` fill one PoetSources. A later question
 * finds a table line, by binary search of the runs or, for qualities, by type, and fileLine
 * searches the line runs for the number. Nothing here sorts the runs, so they must be told in
 * ascending order.
 */
#include "variety/sources.h"

#include <algorithm>
#include <new>

namespace bardolex {

namespace {

// Appends `item`, or marks the sources as not whole when the heap refuses
// the room: the loader knows nothing of exceptions. Out of line, with the
// handler, so that a tell for which the vector has room takes no frame.
template <typename T>
[[gnu::noinline]] void appendGrowing(PoetSources& sources, std::vector<T>& items, const T& item) {
    try {
        items.push_back(item);
    } catch (const std::bad_alloc&) {
        sources.outOfMemory = true;
    }
}

template <typename T>
void append(PoetSources& sources, std::vector<T>& items, const T& item) {
    // With room left, push_back allocates nothing, so only a full vector needs the handler.
    if (items.size() < items.capacity()) [[likely]] {
        items.push_back(item);
    } else {
        appendGrowing(sources, items, item);
    }
}

void addRun(PoetSources& sources, std::vector<EntryRun>& runs, std::int32_t first,
            std::int32_t count, std::int32_t line) {
    if (count > 0) append(sources, runs, EntryRun{first, count, line});
}

// Room in the tables by type for `type`, or false once the heap refused it.
[[gnu::noinline]] bool growByType(PoetSources& sources, std::size_t type) {
    try {
        // Type 4 in empty tables makes five slots; those passed over hold an empty run and header
        // -1, which the lookups answer with 0.
        sources.qualities.resize(type + 1, QualityRun{0, 0});
        sources.qualityHeaders.resize(type + 1, -1);
        return true;
    } catch (const std::bad_alloc&) {
        sources.outOfMemory = true;
        return false;
    }
}

void qualityHeader(PoetSources& sources, std::int32_t owner, std::int32_t line) {
    const auto at = static_cast<std::size_t>(owner);
    if (sources.qualities.size() <= at && !growByType(sources, at)) return;
    QualityRun& run = sources.qualities[at];
    if (run.count != 0) {
        append(sources, sources.replaced, ReplacedQualities{sources.qualityHeaders[at], line, run});
    }
    sources.qualityHeaders[at] = line;
    run = QualityRun{line + 1, 0};
}

// A group's qualities stand on the lines after its header, one each.
void qualities(PoetSources& sources, std::int32_t owner, std::int32_t first, std::int32_t count,
               std::int32_t line) {
    QualityRun& run = sources.qualities[static_cast<std::size_t>(owner)];
    run = QualityRun{line - first, std::max(run.count, first + count)};
}

void entries(void* context, EntryKind kind, std::int32_t owner, std::int32_t first,
             std::int32_t count, std::int32_t line) {
    auto& sources = *static_cast<PoetSources*>(context);
    // This also guards `qualities`, which indexes its slot unchecked: after a failed growByType
    // the slot may not exist.
    if (sources.outOfMemory) return;
    switch (kind) {
        case EntryKind::Exclamation:
            addRun(sources, sources.exclamations, first, count, line);
            break;
        case EntryKind::Noun:
            addRun(sources, sources.nouns, first, count, line);
            break;
        case EntryKind::Template:
            addRun(sources, sources.templates, first, count, line);
            break;
        case EntryKind::QualityHeader:
            qualityHeader(sources, owner, line);
            break;
        case EntryKind::Quality:
            qualities(sources, owner, first, count, line);
            break;
    }
}

void number(void* context, std::int32_t index, std::int32_t line) {
    auto& sources = *static_cast<PoetSources*>(context);
    if (!sources.outOfMemory) append(sources, sources.runs, LineRun{index, line});
}

// The run that holds `entry`, or null.
const EntryRun* runOf(const std::vector<EntryRun>& runs, std::int32_t entry) {
    // Only the last run starting at or before `entry` can hold it. With runs of 3 from 0 and 2
    // from 5, entry 6 is in the second, while 4 falls in the gap and gives null.
    const auto after =
        std::upper_bound(runs.begin(), runs.end(), entry,
                         [](std::int32_t at, const EntryRun& run) { return at < run.first; });
    if (after == runs.begin()) return nullptr;
    const EntryRun& run = after[-1];
    return entry < run.first + run.count ? &run : nullptr;
}

std::int32_t lineOf(const PoetSources& sources, const std::vector<EntryRun>& runs,
                    std::int32_t entry) {
    const EntryRun* run = runOf(runs, entry);
    return run != nullptr ? fileLine(sources, run->line + (entry - run->first)) : 0;
}

}  // namespace

LoadSources sourcesFor(PoetSources& sources) {
    // The callbacks get the address of `sources`, which must stay in place until the load is over.
    return LoadSources{LineNumbers{&number, &sources}, EntrySources{&entries, &sources}};
}

std::int32_t fileLine(const PoetSources& sources, std::int32_t index) {
    if (index < 0) return 0;
    const auto after =
        std::upper_bound(sources.runs.begin(), sources.runs.end(), index,
                         [](std::int32_t at, const LineRun& run) { return at < run.index; });
    if (after == sources.runs.begin()) return 0;
    // With runs {0, 1} and {10, 14}, index 12 gives 12 + (14 - 10) = 16.
    return index + (after[-1].number - after[-1].index);
}

std::int32_t exclamationLine(const PoetSources& sources, std::int32_t exclamation) {
    return lineOf(sources, sources.exclamations, exclamation);
}

std::int32_t nounLine(const PoetSources& sources, std::int32_t noun) {
    return lineOf(sources, sources.nouns, noun);
}

std::int32_t templateLine(const PoetSources& sources, std::int32_t verb) {
    return lineOf(sources, sources.templates, verb);
}

std::int32_t headerLine(const PoetSources& sources, std::int32_t verb) {
    const EntryRun* run = runOf(sources.templates, verb);
    // One is taken off the table line, not the file line, as a new run of lines may start between
    // the header and its first template.
    return run != nullptr ? fileLine(sources, run->line - 1) : 0;
}

std::int32_t qualityHeaderLine(const PoetSources& sources, std::int32_t type) {
    // A negative type becomes a huge index and fails the bounds check.
    const auto at = static_cast<std::size_t>(type);
    return at < sources.qualityHeaders.size() ? fileLine(sources, sources.qualityHeaders[at]) : 0;
}

std::int32_t qualityLine(const PoetSources& sources, std::int32_t type, std::int32_t index) {
    const auto at = static_cast<std::size_t>(type);
    return at < sources.qualities.size() ? qualityLine(sources, sources.qualities[at], index) : 0;
}

std::int32_t qualityLine(const PoetSources& sources, QualityRun run, std::int32_t index) {
    return index >= 0 && index < run.count ? fileLine(sources, run.first + index) : 0;
}

}  // namespace bardolex
