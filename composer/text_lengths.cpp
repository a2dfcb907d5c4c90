#include "composer/text_lengths.h"

#include <cstdlib>
#include <new>
#include <span>
#include <utility>

namespace bardolex {

namespace {

std::size_t qualityCount(const Poet& poet) {
    std::size_t count = 0;
    for (const NounType& type : std::span(poet.types, static_cast<std::size_t>(poet.typeCount))) {
        count += static_cast<std::size_t>(type.qualityCount);
    }
    return count;
}

}  // namespace

std::size_t textCount(const Poet& poet) {
    return static_cast<std::size_t>(poet.exclamationCount) +
           static_cast<std::size_t>(poet.nounCount) + static_cast<std::size_t>(poet.verbCount) +
           qualityCount(poet);
}

bool keepTextLengths(const Poet& poet, TextLengthRoom& kept) {
    kept = TextLengthRoom{};
    const auto types = static_cast<std::size_t>(poet.typeCount);
    // Every length starts as 0, not measured. A Poet holds at least one text.
    std::unique_ptr<KeptLength[], FreeLengths> room(
        static_cast<KeptLength*>(std::calloc(textCount(poet), sizeof(KeptLength))));
    std::unique_ptr<std::int32_t[]> starts(new (std::nothrow) std::int32_t[types]);
    if (room == nullptr || starts == nullptr) return false;
    KeptLength* next = room.get();
    const auto take = [&](std::int32_t count) {
        KeptLength* taken = next;
        next += count;
        return taken;
    };
    TextLengths lengths{};
    lengths.exclamations = take(poet.exclamationCount);
    lengths.nouns = take(poet.nounCount);
    lengths.verbs = take(poet.verbCount);
    lengths.qualities = next;
    lengths.qualityStarts = starts.get();
    std::int32_t start = 0;
    for (std::size_t type = 0; type < types; ++type) {
        starts[type] = start;
        start += poet.types[type].qualityCount;
    }
    kept = TextLengthRoom{std::move(room), std::move(starts), lengths};
    return true;
}

}  // namespace bardolex
