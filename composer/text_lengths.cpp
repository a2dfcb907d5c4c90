#include "composer/text_lengths.h"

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

TextLengths textLengthsIn(std::span<KeptLength> room, std::span<std::int32_t> starts,
                          const Poet& poet) {
    KeptLength* next = room.data();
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
    lengths.qualityStarts = starts.data();
    std::int32_t start = 0;
    for (std::int32_t type = 0; type < poet.typeCount; ++type) {
        starts[static_cast<std::size_t>(type)] = start;
        start += poet.types[type].qualityCount;
    }
    return lengths;
}

}  // namespace bardolex
