#include "variety/sources.h"

#include <new>
#include <utility>

namespace bardolex {

namespace {

void store(std::vector<std::int32_t>& list, std::int32_t index, std::int32_t value) {
    if (list.size() <= static_cast<std::size_t>(index)) {
        list.resize(static_cast<std::size_t>(index) + 1, 0);
    }
    list[static_cast<std::size_t>(index)] = value;
}

void qualityHeader(PoetSources& sources, std::int32_t owner, std::int32_t line) {
    const auto at = static_cast<std::size_t>(owner);
    if (sources.qualities.size() <= at) sources.qualities.resize(at + 1);
    if (!sources.qualities[at].empty()) {
        sources.replaced.push_back(
            ReplacedQualities{sources.qualityHeaders[at], line, std::move(sources.qualities[at])});
    }
    store(sources.qualityHeaders, owner, line);
    sources.qualities[at].clear();
}

void entry(void* context, EntryKind kind, std::int32_t owner, std::int32_t index,
           std::int32_t line) {
    auto& sources = *static_cast<PoetSources*>(context);
    if (sources.outOfMemory) return;
    // The loader knows nothing of exceptions: a refused vector is told after.
    try {
        switch (kind) {
            case EntryKind::Exclamation:
                store(sources.exclamations, index, line);
                break;
            case EntryKind::Noun:
                store(sources.nouns, index, line);
                break;
            case EntryKind::Template:
                store(sources.templates, index, line);
                break;
            case EntryKind::Header:
                store(sources.headers, index, line);
                break;
            case EntryKind::QualityHeader:
                qualityHeader(sources, owner, line);
                break;
            case EntryKind::Quality:
                store(sources.qualities[static_cast<std::size_t>(owner)], index, line);
                break;
        }
    } catch (const std::bad_alloc&) {
        sources.outOfMemory = true;
    }
}

void number(void* context, std::int32_t line) {
    auto& sources = *static_cast<PoetSources*>(context);
    if (sources.outOfMemory) return;
    try {
        sources.numbers.push_back(line);
    } catch (const std::bad_alloc&) {
        sources.outOfMemory = true;
    }
}

// The file line of the table line `index`.
std::int32_t fileLine(const PoetSources& sources, std::int32_t index) {
    return index >= 0 && static_cast<std::size_t>(index) < sources.numbers.size()
               ? sources.numbers[static_cast<std::size_t>(index)]
               : 0;
}

}  // namespace

LoadSources sourcesFor(PoetSources& sources) {
    return LoadSources{LineNumbers{&number, &sources}, EntrySources{&entry, &sources}};
}

void finishSources(PoetSources& sources) {
    const auto convert = [&](std::int32_t& line) { line = fileLine(sources, line); };
    for (std::vector<std::int32_t>* list :
         {&sources.exclamations, &sources.nouns, &sources.templates, &sources.headers,
          &sources.qualityHeaders}) {
        for (std::int32_t& line : *list) convert(line);
    }
    for (std::vector<std::int32_t>& group : sources.qualities) {
        for (std::int32_t& line : group) convert(line);
    }
    for (ReplacedQualities& group : sources.replaced) {
        convert(group.header);
        convert(group.by);
        for (std::int32_t& line : group.qualities) convert(line);
    }
    // The lines of the table are needed no more.
    std::vector<std::int32_t>().swap(sources.numbers);
}

}  // namespace bardolex
