#include "composer/text_lengths.h"

#include <cstdlib>
#include <new>
#include <span>
#include <utility>

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace bardolex {

namespace {

// A room of zeros for `count` lengths, or null. A large one is fresh pages
// of the system's, zeros that no one wrote and that take no memory until
// poems fill them: calloc writes every byte of a room it takes from the
// heap, as it does once the heap's threshold for mapping has grown past it.
KeptLength* zeroedRoom(std::size_t count, std::size_t& mapped) {
    mapped = 0;
#if defined(__linux__)
    constexpr std::size_t kMappedRoom = std::size_t{128} << 10;
    if (const std::size_t bytes = count * sizeof(KeptLength); bytes >= kMappedRoom) {
        void* room =
            mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (room == MAP_FAILED) return nullptr;
        mapped = bytes;
        return static_cast<KeptLength*>(room);
    }
#endif
    return static_cast<KeptLength*>(std::calloc(count, sizeof(KeptLength)));
}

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

void FreeLengths::operator()(KeptLength* room) const {
#if defined(__linux__)
    if (mapped != 0) {
        munmap(room, mapped);
        return;
    }
#endif
    std::free(room);
}

bool keepTextLengths(const Poet& poet, TextLengthRoom& kept) {
    kept = TextLengthRoom{};
    const auto types = static_cast<std::size_t>(poet.typeCount);
    // Every length starts as 0, not measured. A Poet holds at least one text.
    std::size_t mapped = 0;
    KeptLength* const zeros = zeroedRoom(textCount(poet), mapped);
    std::unique_ptr<KeptLength[], FreeLengths> room(zeros, FreeLengths{mapped});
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
