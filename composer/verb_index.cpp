#include "composer/verb_index.h"

#include <algorithm>
#include <span>

#include "base/tracked_memory.h"

namespace bardolex {
namespace {

// A stable counting sort of every verb, taken in the order of `from` (or in
// file order when `from` is null), by `keyOf` (from 0 to runs - 1) into `to`;
// ends[k] becomes the end of key k's run.
template <typename KeyOf>
void sortByKey(const Poet& poet, const std::int32_t* from, std::int32_t* to, std::int32_t* ends,
               std::int64_t runs, KeyOf keyOf) {
    const auto verbAt = [&](std::int32_t i) { return from != nullptr ? from[i] : i; };
    // Copies of the Poet's: a count stored through `ends` or `to` might, for
    // the compiler, change them.
    const Verb* const verbs = poet.verbs;
    const std::int32_t verbCount = poet.verbCount;
    std::fill_n(ends, runs, 0);
    for (std::int32_t i = 0; i < verbCount; ++i) ++ends[keyOf(verbs[verbAt(i)])];
    // Each count becomes the start of its key's run, which the scatter below
    // advances to its end.
    std::int32_t start = 0;
    for (std::int64_t k = 0; k < runs; ++k) {
        const std::int32_t count = ends[k];
        ends[k] = start;
        start += count;
    }
    for (std::int32_t i = 0; i < verbCount; ++i) {
        const std::int32_t verb = verbAt(i);
        to[ends[keyOf(verbs[verb])]++] = verb;
    }
}

constexpr std::int32_t kFirstRunCapacity = 8;

// Whether some verb's types are both carried by nouns; `carried` has room
// for a flag a type. Most files carry the first verb's types in their first
// few nouns, where the walk ends.
bool somePairFits(const Poet& poet, std::int32_t* carried) {
    if (poet.verbCount == 0) return false;
    std::fill_n(carried, poet.typeCount, 0);
    const Verb& first = poet.verbs[0];
    for (const Noun& noun : std::span(poet.nouns, static_cast<std::size_t>(poet.nounCount))) {
        for (std::int32_t type : std::span(noun.types, static_cast<std::size_t>(noun.typeCount))) {
            carried[type] = 1;
        }
        if (carried[first.subjectType] != 0 && carried[first.objectType] != 0) return true;
    }
    return std::any_of(poet.verbs, poet.verbs + poet.verbCount, [&](const Verb& verb) {
        return carried[verb.subjectType] != 0 && carried[verb.objectType] != 0;
    });
}

// A table of every pair costs no more than the index itself for up to this
// many pairs a verb, and a poet with few types always has one.
constexpr std::int64_t kPairsPerVerb = 4;
constexpr std::int64_t kPairsAlways = 4096;

// The index as a table of pairs: `order` holds the verbs by subject type,
// then object type, then file order, from one counting sort by pair, and
// each pair's run starts where the table says.
Status indexByPair(BlockRegistry& blocks, const Poet& poet, std::int64_t pairs, VerbIndex& index) {
    std::int32_t* starts = nullptr;
    if (Status status = trackedArray(blocks, pairs + 1, nullptr, starts); !status.ok()) {
        return status;
    }
    // Before the pairs are counted, the table serves as a flag a type.
    index.pairsCanFit = somePairFits(poet, starts);
    if (Status status = trackedArray(blocks, poet.verbCount, nullptr, index.order); !status.ok()) {
        return status;
    }
    const std::int64_t typeCount = poet.typeCount;
    sortByKey(poet, nullptr, index.order, starts, pairs, [typeCount](const Verb& verb) {
        return verb.subjectType * typeCount + verb.objectType;
    });
    // Moved up by one, the runs' ends are their starts, after a 0 for the first.
    std::copy_backward(starts, starts + pairs, starts + pairs + 1);
    starts[0] = 0;
    index.pairStarts = starts;
    index.pairTypes = poet.typeCount;
    return Status{};
}

// The index by subject type, with each verb's object type beside it for the
// searches: too many types for a table of pairs. Sorting by object type
// first and then, stably, by subject type leaves each pair's verbs together
// in file order.
Status indexByTypes(BlockRegistry& blocks, const Poet& poet, VerbIndex& index) {
    std::int32_t* objectEnds = nullptr;
    std::int32_t* byObject = nullptr;
    // In this order, the first refusal stopping the rest.
    if (Status status = trackedArray(blocks, poet.typeCount, nullptr, objectEnds); !status.ok()) {
        return status;
    }
    if (Status status = trackedArray(blocks, poet.verbCount, nullptr, byObject); !status.ok()) {
        return status;
    }
    sortByKey(poet, nullptr, byObject, objectEnds, poet.typeCount,
              [](const Verb& verb) { return verb.objectType; });
    // Sorted by object, the ends serve as the types that nouns carry.
    index.pairsCanFit = somePairFits(poet, objectEnds);
    if (Status status = trackedArray(blocks, poet.verbCount, nullptr, index.order); !status.ok()) {
        return status;
    }
    if (Status status = trackedArray(blocks, poet.typeCount, nullptr, index.subjectEnds);
        !status.ok()) {
        return status;
    }
    if (Status status = trackedArray(blocks, poet.verbCount, nullptr, index.objectTypes);
        !status.ok()) {
        return status;
    }
    sortByKey(poet, byObject, index.order, index.subjectEnds, poet.typeCount,
              [](const Verb& verb) { return verb.subjectType; });
    for (std::int32_t i = 0; i < poet.verbCount; ++i) {
        index.objectTypes[i] = poet.verbs[index.order[i]].objectType;
    }
    trackedFree(blocks, byObject);
    trackedFree(blocks, objectEnds);
    return Status{};
}

// Room for twice the runs, or for every verb if that is fewer: the runs are
// disjoint and not empty.
Status growRuns(FittingVerbs& fitting, const Poet& poet) {
    const auto capacity = static_cast<std::int32_t>(
        std::min(std::int64_t{fitting.capacity} * 2, std::int64_t{poet.verbCount}));
    std::span<const std::int32_t>* grown = nullptr;
    if (Status status = trackedArray(*fitting.blocks, capacity, nullptr, grown); !status.ok()) {
        return status;
    }
    std::copy_n(fitting.runs, fitting.runCount, grown);
    trackedFree(*fitting.blocks, fitting.runs);
    fitting.runs = grown;
    fitting.capacity = capacity;
    return Status{};
}

}  // namespace

Status indexVerbs(BlockRegistry& blocks, const Poet& poet, VerbIndex& index) {
    index = VerbIndex{};
    VerbIndex built{};
    const std::int64_t pairs = std::int64_t{poet.typeCount} * poet.typeCount;
    const Status status = pairs <= std::max(kPairsAlways, kPairsPerVerb * poet.verbCount)
                              ? indexByPair(blocks, poet, pairs, built)
                              : indexByTypes(blocks, poet, built);
    if (status.ok()) index = built;
    return status;
}

std::span<const std::int32_t> verbsOf(const VerbIndex& index, std::int32_t subjectType,
                                      std::int32_t objectType) {
    if (index.pairStarts != nullptr) {
        const std::int32_t* at =
            index.pairStarts + std::int64_t{subjectType} * index.pairTypes + objectType;
        return {index.order + at[0], index.order + at[1]};
    }
    const std::int32_t first = subjectType == 0 ? 0 : index.subjectEnds[subjectType - 1];
    const std::int32_t last = index.subjectEnds[subjectType];
    const std::int32_t* types = index.objectTypes;
    const std::int32_t* begin = std::lower_bound(types + first, types + last, objectType);
    const std::int32_t* end = std::upper_bound(begin, types + last, objectType);
    return {index.order + (begin - types), index.order + (end - types)};
}

Status makeFittingVerbs(BlockRegistry& blocks, FittingVerbs& fitting) {
    fitting = FittingVerbs{&blocks, nullptr, 0, kFirstRunCapacity, 0, nullptr, 0, nullptr, 0};
    return trackedArray(blocks, kFirstRunCapacity, nullptr, fitting.runs);
}

Status collectFitting(FittingVerbs& fitting, const VerbIndex& index, const Poet& poet,
                      const NounPhrase& subject, const NounPhrase& object) {
    if (fitting.subjectTypes == subject.types && fitting.subjectTypeCount == subject.typeCount &&
        fitting.objectTypes == object.types && fitting.objectTypeCount == object.typeCount &&
        subject.types != nullptr && object.types != nullptr) {
        return Status{};
    }
    // Until the runs are whole, they are for no phrases.
    fitting.subjectTypes = nullptr;
    fitting.objectTypes = nullptr;
    fitting.runCount = 0;
    std::int64_t count = 0;
    for (std::int32_t subjectType :
         std::span(subject.types, static_cast<std::size_t>(subject.typeCount))) {
        for (std::int32_t objectType :
             std::span(object.types, static_cast<std::size_t>(object.typeCount))) {
            const std::span<const std::int32_t> run = verbsOf(index, subjectType, objectType);
            if (run.empty()) continue;
            if (fitting.runCount == fitting.capacity) {
                if (Status status = growRuns(fitting, poet); !status.ok()) return status;
            }
            fitting.runs[fitting.runCount++] = run;
            count += static_cast<std::int64_t>(run.size());
        }
    }
    // At most every verb fits.
    fitting.verbCount = static_cast<std::int32_t>(count);
    fitting.subjectTypes = subject.types;
    fitting.subjectTypeCount = subject.typeCount;
    fitting.objectTypes = object.types;
    fitting.objectTypeCount = object.typeCount;
    return Status{};
}

namespace {

// Runs walked in step rather than searched: a line's few runs of a few verbs
// each, where a search over the verb indices costs more than the walk.
constexpr std::int32_t kMostRunsWalked = 16;
constexpr std::int32_t kMostVerbsWalked = 64;

// The verb at `position` of the merged runs, taking the lowest next verb of
// the runs until `position` verbs have gone by.
std::int32_t walkRuns(std::span<const std::span<const std::int32_t>> runs, std::int32_t position) {
    std::size_t taken[kMostRunsWalked] = {};
    const auto next = [&](std::size_t r) { return runs[r][taken[r]]; };
    for (;; --position) {
        std::size_t lowest = runs.size();
        for (std::size_t r = 0; r < runs.size(); ++r) {
            if (taken[r] == runs[r].size()) continue;
            if (lowest == runs.size() || next(r) < next(lowest)) lowest = r;
        }
        if (position == 0) return next(lowest);
        ++taken[lowest];
    }
}

}  // namespace

const Verb& fittingVerbOfRuns(const FittingVerbs& fitting, const Poet& poet,
                              std::int32_t position) {
    const std::span runs(fitting.runs, static_cast<std::size_t>(fitting.runCount));
    if (fitting.runCount <= kMostRunsWalked && fitting.verbCount <= kMostVerbsWalked) {
        return poet.verbs[walkRuns(runs, position)];
    }
    // The answer lies between the lowest first verb and the highest last one.
    std::int32_t low = runs[0].front();
    std::int32_t high = runs[0].back();
    for (std::span<const std::int32_t> run : runs.subspan(1)) {
        low = std::min(low, run.front());
        high = std::max(high, run.back());
    }
    while (low < high) {
        const std::int32_t middle = low + (high - low) / 2;
        std::int64_t atOrBelow = 0;
        for (std::span<const std::int32_t> run : runs) {
            atOrBelow += std::upper_bound(run.begin(), run.end(), middle) - run.begin();
        }
        if (atOrBelow > position) {
            high = middle;
        } else {
            low = middle + 1;
        }
    }
    return poet.verbs[low];
}

}  // namespace bardolex
