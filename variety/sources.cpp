#include "variety/sources.h"

#include <algorithm>
#include <limits>
#include <new>
#include <utility>

namespace bardolex {

namespace {

// Entries first.. of `list` on the lines from `line` on, one each, or all on
// `line` when `step` is 0.
void store(std::vector<std::int32_t>& list, std::int32_t first, std::int32_t count,
           std::int32_t line, std::int32_t step = 1) {
    const auto end = static_cast<std::size_t>(first) + static_cast<std::size_t>(count);
    if (list.size() < end) list.resize(end, 0);
    for (std::int32_t i = 0; i < count; ++i) {
        list[static_cast<std::size_t>(first + i)] = line + i * step;
    }
}

void qualityHeader(PoetSources& sources, std::int32_t owner, std::int32_t line) {
    const auto at = static_cast<std::size_t>(owner);
    if (sources.qualities.size() <= at) sources.qualities.resize(at + 1, QualityRun{0, 0});
    QualityRun& run = sources.qualities[at];
    if (run.count != 0) {
        sources.replaced.push_back(ReplacedQualities{sources.qualityHeaders[at], line, run});
    }
    store(sources.qualityHeaders, owner, 1, line);
    run = QualityRun{static_cast<std::int32_t>(sources.qualityLines.size()), 0};
}

// A group's qualities are told after its header and before the next group's,
// so its run is the last of `qualityLines`.
void qualities(PoetSources& sources, std::int32_t owner, std::int32_t first, std::int32_t count,
               std::int32_t line) {
    QualityRun& run = sources.qualities[static_cast<std::size_t>(owner)];
    store(sources.qualityLines, run.first + first, count, line);
    run.count = std::max(run.count, first + count);
}

void entries(void* context, EntryKind kind, std::int32_t owner, std::int32_t first,
             std::int32_t count, std::int32_t line) {
    auto& sources = *static_cast<PoetSources*>(context);
    if (sources.outOfMemory) return;
    // The loader knows nothing of exceptions: a refused vector is told after.
    try {
        switch (kind) {
            case EntryKind::Exclamation:
                store(sources.exclamations, first, count, line);
                break;
            case EntryKind::Noun:
                store(sources.nouns, first, count, line);
                break;
            case EntryKind::Template:
                store(sources.templates, first, count, line);
                store(sources.headers, first, count, line - 1, 0);
                break;
            case EntryKind::QualityHeader:
                qualityHeader(sources, owner, line);
                break;
            case EntryKind::Quality:
                qualities(sources, owner, first, count, line);
                break;
        }
    } catch (const std::bad_alloc&) {
        sources.outOfMemory = true;
    }
}

void number(void* context, std::int32_t index, std::int32_t line) {
    auto& sources = *static_cast<PoetSources*>(context);
    if (sources.outOfMemory) return;
    try {
        sources.runs.push_back(LineRun{index, line});
    } catch (const std::bad_alloc&) {
        sources.outOfMemory = true;
    }
}

// The file lines of table lines, looked up one after another: most lists
// are in table order, so the run of the line before is tried first, as the
// table lines [from, to) and the shift that makes them file lines.
class FileLines {
  public:
    explicit FileLines(const std::vector<LineRun>& runs) : runs_(runs) {}

    std::int32_t of(std::int32_t index) {
        if (index < from_ || index >= to_) {
            const auto after = std::upper_bound(
                runs_.begin(), runs_.end(), index,
                [](std::int32_t at, const LineRun& run) { return at < run.index; });
            if (after == runs_.begin()) return 0;
            const LineRun& run = after[-1];
            from_ = run.index;
            to_ = after == runs_.end() ? std::numeric_limits<std::int32_t>::max() : after->index;
            shift_ = run.number - run.index;
        }
        return index + shift_;
    }

  private:
    const std::vector<LineRun>& runs_;
    std::int32_t from_ = 0;
    std::int32_t to_ = 0;  // an empty run until the first lookup
    std::int32_t shift_ = 0;
};

}  // namespace

LoadSources sourcesFor(PoetSources& sources) {
    return LoadSources{LineNumbers{&number, &sources}, EntrySources{&entries, &sources}};
}

namespace {

template <typename Convert>
void convertEach(PoetSources& sources, Convert convert) {
    for (std::vector<std::int32_t>* list :
         {&sources.exclamations, &sources.nouns, &sources.templates, &sources.headers,
          &sources.qualityHeaders, &sources.qualityLines}) {
        for (std::int32_t& line : *list) line = convert(line);
    }
    for (ReplacedQualities& group : sources.replaced) {
        group.header = convert(group.header);
        group.by = convert(group.by);
    }
}

}  // namespace

void finishSources(PoetSources& sources) {
    if (sources.runs.size() == 1) {
        // A file without a comment or a blank line: one shift for every line,
        // a loop the compiler makes a vector one.
        const std::int32_t shift = sources.runs[0].number - sources.runs[0].index;
        convertEach(sources, [shift](std::int32_t line) { return line + shift; });
    } else {
        FileLines lines(sources.runs);
        convertEach(sources, [&](std::int32_t line) { return lines.of(line); });
    }
    // The lines of the table are needed no more.
    std::vector<LineRun>().swap(sources.runs);
}

std::span<const std::int32_t> linesOf(const PoetSources& sources, QualityRun run) {
    return std::span(sources.qualityLines)
        .subspan(static_cast<std::size_t>(run.first), static_cast<std::size_t>(run.count));
}

std::int32_t qualityLine(const PoetSources& sources, std::int32_t type, std::int32_t index) {
    const auto at = static_cast<std::size_t>(type);
    if (at >= sources.qualities.size() || index < 0 || index >= sources.qualities[at].count) {
        return 0;
    }
    return linesOf(sources, sources.qualities[at])[static_cast<std::size_t>(index)];
}

}  // namespace bardolex
