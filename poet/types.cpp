#include "poet/types.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <limits>

#include "base/tracked_memory.h"
#include "poet/types_testing.h"

#if defined(__EMSCRIPTEN__)
#include <unistd.h>
#elif defined(__linux__)
#include <sys/random.h>
#endif

namespace bardolex {

namespace {

std::uint64_t load64(const char* bytes) {
    std::uint64_t word;
    std::memcpy(&word, bytes, sizeof word);
    return word;
}

std::uint64_t load32(const char* bytes) {
    std::uint32_t word;
    std::memcpy(&word, bytes, sizeof word);
    return word;
}

std::uint64_t mix(std::uint64_t hash, std::uint64_t word) {
    hash = (hash ^ word) * 0x9E3779B97F4A7C15u;
    return hash ^ (hash >> 29);
}

// The hash of a name that `hashName` does not take from two words: eight
// bytes a step, every byte counted. Names are hashed millions of times in a
// large file, and hashing them byte by byte was a good part of loading.
[[gnu::noinline]] std::uint64_t hashLongName(std::string_view name, std::uint64_t seed) {
    const char* bytes = name.data();
    std::size_t left = name.size();
    std::uint64_t hash = mix(0x243F6A8885A308D3u ^ seed, left);
    for (; left > 8; bytes += 8, left -= 8) hash = mix(hash, load64(bytes));
    // The last one to eight bytes, read as two words that may overlap.
    std::uint64_t tail = 0;
    if (left >= 4) {
        tail = load32(bytes) << 32 | load32(bytes + left - 4);
    } else {
        for (std::size_t i = 0; i < left; ++i) {
            tail = tail << 8 | static_cast<unsigned char>(bytes[i]);
        }
    }
    return mix(hash, tail);
}

// Most names are four to sixteen bytes: two words that may overlap hash
// them, through two products whose high bits depend on every byte and on
// `seed`. Inline, so that discovery's loop makes no call for them.
[[gnu::always_inline]] inline std::uint64_t hashName(std::string_view name, std::uint64_t seed) {
    const char* bytes = name.data();
    std::size_t left = name.size();
    if (left >= 4 && left <= 16) {
        const std::uint64_t first = left >= 8 ? load64(bytes) : load32(bytes);
        const std::uint64_t last = left >= 8 ? load64(bytes + left - 8) : load32(bytes + left - 4);
        return ((first ^ left ^ seed) * 0x9E3779B97F4A7C15u ^ last) * 0xC2B2AE3D27D4EB4Fu;
    }
    return hashLongName(name, seed);
}

// Names are short: two words compare most of them, where memcmp is a call.
[[gnu::always_inline]] inline bool sameBytes(const char* a, const char* b, std::size_t size) {
    if (size >= 8) {
        for (std::size_t i = 0; i + 8 < size; i += 8) {
            if (load64(a + i) != load64(b + i)) return false;
        }
        return load64(a + size - 8) == load64(b + size - 8);
    }
    if (size >= 4) return load32(a) == load32(b) && load32(a + size - 4) == load32(b + size - 4);
    for (std::size_t i = 0; i < size; ++i) {
        if (a[i] != b[i]) return false;
    }
    return true;
}

// A name of two to nine bytes is its own key: the bytes after its first
// slash, whose highest byte that is not zero is the one that closes it.
// Names hold no NUL, so two such names with one key are the same name.
constexpr std::size_t kLongestWholeKey = 9;

[[gnu::always_inline]] inline bool hasWholeKey(std::size_t size) {
    return size - 2 <= kLongestWholeKey - 2;
}

// The `size` bytes at `bytes`, one to eight, as the low bytes of a word:
// words that may overlap, so that no byte past them is read.
[[gnu::always_inline]] inline std::uint64_t wordOf(const char* bytes, std::size_t size) {
    if (size == 8) return load64(bytes);
    if (size >= 4) return load32(bytes) | load32(bytes + size - 4) << (8 * (size - 4));
    const auto byte = [&](std::size_t i) {
        return std::uint64_t{static_cast<unsigned char>(bytes[i])} << (8 * i);
    };
    return byte(0) | byte(size / 2) | byte(size - 1);
}

// Any other name's key is its length and part of its hash, seeded with the
// list's multiplier, under a top byte that no whole key has (it is 0 or the
// slash), and its bytes are compared once the keys match.
constexpr std::uint64_t kHashedKey = std::uint64_t{0xFF} << 56;

// Whether `key` is a whole key: its top bit, which a whole key's top byte
// never has, tells it without the name's length.
[[gnu::always_inline]] inline bool isWholeKey(std::uint64_t key) {
    return static_cast<std::int64_t>(key) >= 0;
}

[[gnu::always_inline]] inline std::uint64_t keyOf(std::string_view name, std::uint64_t multiplier) {
    if (hasWholeKey(name.size())) return wordOf(name.data() + 1, name.size() - 1);
    return kHashedKey | std::uint64_t{name.size()} << 24 | hashName(name, multiplier) >> 40;
}

// The mask of a whole key's bytes, by the name's length.
constexpr std::array<std::uint64_t, kLongestWholeKey + 1> kWholeKeyMasks = [] {
    std::array<std::uint64_t, kLongestWholeKey + 1> masks{};
    for (std::size_t size = 2; size <= kLongestWholeKey; ++size) {
        masks[size] = ~std::uint64_t{0} >> (8 * (kLongestWholeKey - size));
    }
    return masks;
}();

// As `keyOf` where the eight bytes after the name's first slash may be read,
// whatever its length: a whole key is those bytes under a mask.
[[gnu::always_inline]] inline std::uint64_t keyWithRoom(std::string_view name,
                                                        std::uint64_t multiplier) {
    if (hasWholeKey(name.size())) return load64(name.data() + 1) & kWholeKeyMasks[name.size()];
    return keyOf(name, multiplier);
}

// The length of a name that the index holds, from its key: a whole key's
// bytes and the slash before them.
std::size_t heldLength(std::uint64_t key) {
    if (!isWholeKey(key)) return key >> 24 & 0x7FFFFFFF;
    return (static_cast<std::size_t>(std::bit_width(key)) + 7) / 8 + 1;
}

// Where the search for a key starts: the high half of its product with the
// list's multiplier, which depends on every byte of the key. The multiplier
// is odd and drawn at random for each list, so that no file can be written
// whose names all start their search at one slot. With one multiplier for
// every list, 500 KB of such names took 1.5 s, growing with the square of
// their number.
[[gnu::always_inline]] inline std::size_t homeOf(std::uint64_t key, std::uint64_t multiplier) {
    return static_cast<std::size_t>((key * multiplier) >> 32);
}

// Set by the test seam alone; 0 draws.
std::uint64_t pinnedMultiplier = 0;

// An odd multiplier from the system's random source, or a fixed one when
// there is none.
std::uint64_t freshMultiplier() {
    if (pinnedMultiplier != 0) return pinnedMultiplier;
    std::uint64_t bits = 0;
#if defined(__EMSCRIPTEN__)
    if (getentropy(&bits, sizeof bits) != 0) bits = 0;
#elif defined(__linux__)
    // Never waits: a system that has no entropy yet gets the fixed one.
    if (getrandom(&bits, sizeof bits, GRND_NONBLOCK) != static_cast<ssize_t>(sizeof bits)) {
        bits = 0;
    }
#endif
    return (bits != 0 ? bits : 0x9E3779B97F4A7C15u) | 1;
}

void chooseMultiplier(TypeList& types) {
    if (types.multiplier == 0) types.multiplier = freshMultiplier();
}

// A list's index as a search reads it.
struct ListIndex {
    const TypeSlot* slots;
    std::size_t mask;
    std::uint64_t multiplier;
    const char* arena;
};

// What a search knows of its key before it looks: `Either` tells it by the
// key's top bit at a match, where a caller that has told it by the name's
// length spares the test.
enum class KeyKind : std::uint8_t { Either, Whole, Hashed };

[[gnu::always_inline]] inline bool keyIsWhole(KeyKind kind, std::uint64_t key) {
    return kind == KeyKind::Either ? isWholeKey(key) : kind == KeyKind::Whole;
}

// The slot that holds `name`, or the empty slot where its search ends. A
// name of two to nine bytes must begin with a slash and hold no NUL for its
// key to say which name it is. Inline in the loop of every name a file
// holds, where a call costs more than most probes. No key is 0, so a slot
// whose key matches is in use.
template <KeyKind Kind = KeyKind::Either>
[[gnu::always_inline]] inline std::size_t slotIn(const ListIndex& index, std::string_view name,
                                                 std::uint64_t key) {
    std::size_t slot = homeOf(key, index.multiplier) & index.mask;
    for (;; slot = (slot + 1) & index.mask) {
        const TypeSlot& held = index.slots[slot];
        if (held.key == key && (keyIsWhole(Kind, key) ||
                                sameBytes(index.arena + held.offset, name.data(), name.size())))
            [[likely]] {
            return slot;
        }
        if (held.number == 0) [[unlikely]] {
            return slot;
        }
    }
}

[[gnu::always_inline]] inline std::size_t slotFor(const TypeList& types, std::string_view name,
                                                  std::uint64_t key) {
    return slotIn(ListIndex{types.slots, static_cast<std::size_t>(types.slotCount) - 1,
                            types.multiplier, types.names},
                  name, key);
}

Status newSlots(BlockRegistry& blocks, std::int32_t count, TypeSlot*& slots) {
    if (Status status = trackedArray(blocks, count, nullptr, slots); !status.ok()) return status;
    std::memset(slots, 0, sizeof(TypeSlot) * static_cast<std::size_t>(count));
    return Status{};
}

// Keeps the index at most half full, so that probes stay short.
Status growIndex(BlockRegistry& blocks, TypeList& types) {
    TypeSlot* const old = types.slots;
    const std::int32_t oldCount = types.slotCount;
    const std::int32_t count = oldCount == 0 ? 64 : oldCount * 2;
    TypeSlot* slots = nullptr;
    if (Status status = newSlots(blocks, count, slots); !status.ok()) return status;
    types.slots = slots;
    types.slotCount = count;
    if (old == nullptr) return Status{};
    const std::size_t mask = static_cast<std::size_t>(count) - 1;
    for (const TypeSlot* held = old; held != old + oldCount; ++held) {
        if (held->number == 0) continue;
        std::size_t slot = homeOf(held->key, types.multiplier) & mask;
        while (slots[slot].number != 0) slot = (slot + 1) & mask;
        slots[slot] = *held;
    }
    trackedFree(blocks, old);
    return Status{};
}

// Makes room for `bytes` more in the arena, which at least doubles as it grows.
Status reserveNames(BlockRegistry& blocks, TypeList& types, std::size_t bytes) {
    const std::int64_t needed = std::int64_t{types.namesUsed} + static_cast<std::int64_t>(bytes);
    if (needed <= types.namesSize) return Status{};
    const std::int64_t size = std::max<std::int64_t>(
        needed, std::min<std::int64_t>(std::int64_t{types.namesSize} * 2 + 256,
                                       std::numeric_limits<std::int32_t>::max()));
    char* names = nullptr;
    if (Status status = trackedArray(blocks, size, nullptr, names); !status.ok()) return status;
    if (types.names != nullptr) {
        std::memcpy(names, types.names, static_cast<std::size_t>(types.namesUsed));
        trackedFree(blocks, types.names);
    }
    types.names = names;
    types.namesSize = static_cast<std::int32_t>(size);
    return Status{};
}

// The number of the name with `key`, or 0 when the list does not hold it
// yet: most names of a file are met again and again, and are only found.
[[gnu::always_inline]] inline std::int32_t knownNumber(const TypeList& types, std::string_view name,
                                                       std::uint64_t key) {
    return types.slots != nullptr ? types.slots[slotFor(types, name, key)].number : 0;
}

// Sets `number` to the number of a name that `knownNumber` did not find.
Status addNewName(BlockRegistry& blocks, TypeList& types, std::string_view name, std::uint64_t key,
                  std::int32_t& number) {
    if (Status status = reserveNames(blocks, types, name.size() + 1); !status.ok()) return status;
    if ((std::int64_t{types.count} + 1) * 2 > types.slotCount) {
        if (Status status = growIndex(blocks, types); !status.ok()) return status;
    }
    const std::int32_t offset = types.namesUsed;
    copyPiece(types.names + offset, name.data(), name.size());
    types.names[offset + static_cast<std::int32_t>(name.size())] = '\0';
    types.namesUsed += static_cast<std::int32_t>(name.size()) + 1;
    ++types.count;
    types.slots[slotFor(types, name, key)] = TypeSlot{key, types.count, offset};
    number = types.count;
    return Status{};
}

// Sets `number` to the name's number, new or found.
Status addName(BlockRegistry& blocks, TypeList& types, std::string_view name,
               std::int32_t& number) {
    chooseMultiplier(types);
    const std::uint64_t key = keyOf(name, types.multiplier);
    number = knownNumber(types, name, key);
    return number != 0 ? Status{} : addNewName(blocks, types, name, key, number);
}

// The most numbers that one block holds.
constexpr std::int64_t kMostNumbers =
    std::numeric_limits<std::int32_t>::max() / std::int64_t{sizeof(std::int32_t)};

// Moves the numbers to a block of `size`.
Status moveNumbers(BlockRegistry& blocks, LineNames& names, std::int64_t size) {
    std::int32_t* found = nullptr;
    if (Status status = trackedArray(blocks, size, nullptr, found); !status.ok()) return status;
    if (names.found != nullptr) {
        std::memcpy(found, names.found,
                    sizeof(std::int32_t) * static_cast<std::size_t>(names.used));
        trackedFree(blocks, names.found);
    }
    names.found = found;
    names.size = static_cast<std::int32_t>(size);
    return Status{};
}

// The numbers grow up to the largest block there is; a need past it is
// refused as a block of its size would be.
Status recordName(BlockRegistry& blocks, LineNames& names, std::int32_t number) {
    if (names.used == names.size) {
        if (names.size == kMostNumbers) {
            return refusedAllocation((kMostNumbers + 1) * std::int64_t{sizeof(std::int32_t)},
                                     nullptr);
        }
        const std::int64_t size = std::min(std::int64_t{names.size} * 2, kMostNumbers);
        if (Status status = moveNumbers(blocks, names, size); !status.ok()) return status;
    }
    names.found[names.used++] = number;
    return Status{};
}

// The entries, once every name is known: the last found is the head.
Status makeEntries(BlockRegistry& blocks, TypeList& types) {
    if (types.count == 0) return Status{};
    if (Status status = trackedArray(blocks, types.count, nullptr, types.entries); !status.ok()) {
        return status;
    }
    for (const TypeSlot* held = types.slots; held != types.slots + types.slotCount; ++held) {
        if (held->number == 0) continue;
        TypeListEntry* previous = held->number > 1 ? &types.entries[held->number - 2] : nullptr;
        types.entries[held->number - 1] = TypeListEntry{
            previous, types.names + held->offset, static_cast<std::int32_t>(heldLength(held->key)),
            types.count - held->number};
    }
    types.head = &types.entries[types.count - 1];
    return Status{};
}

// An index without a slot in use, for a list that has no index yet.
constexpr TypeSlot kNoSlots[1] = {};

// What discovery walks with: the list and the numbers it fills, and the
// first failure, after which it stops.
struct Discovery {
    BlockRegistry& blocks;
    TypeList& types;
    LineNames& names;
    Status failed;
};

// Copies of the index and of the numbers, as the walk reads and writes them.
// A number stored through a pointer may be, for the compiler, any of the
// fields of the list or the numbers, which it would then read again for
// every name; only a new name or more room for numbers changes them.
struct DiscoveryState : ListIndex {
    std::int32_t* found;
    std::int32_t used;
    std::int32_t size;
    std::int32_t loneSlashLines;

    void readIndex(const TypeList& types) {
        slots = types.slots != nullptr ? types.slots : kNoSlots;
        mask = types.slots != nullptr ? static_cast<std::size_t>(types.slotCount) - 1 : 0;
        multiplier = types.multiplier;
        arena = types.names;
    }
    void readNumbers(const LineNames& names) {
        found = names.found;
        used = names.used;
        size = names.size;
    }
};

// Adds a name that the index does not hold, and reads the index again.
// 0 once a block is refused, with the failure kept. Out of the walk's loop,
// whose registers it would take from every name; and a status is large
// enough to be copied only when it failed.
[[gnu::noinline]] std::int32_t numberOfNew(Discovery& discovery, DiscoveryState& state,
                                           std::string_view name, std::uint64_t key) {
    std::int32_t number = 0;
    if (Status status = addNewName(discovery.blocks, discovery.types, name, key, number);
        !status.ok()) {
        discovery.failed = status;
        return 0;
    }
    state.readIndex(discovery.types);
    return number;
}

// The number of `name`, added to the list if new, recorded as the line's
// next. False once a block is refused, with the failure kept. Most names of
// a file are met again and again, and only found. `Roomy` where the eight
// bytes after the name's first slash may be read.
template <bool Roomy>
[[gnu::always_inline]] inline bool discoverName(Discovery& discovery, DiscoveryState& state,
                                                std::string_view name) {
    std::uint64_t key = 0;
    std::size_t slot = 0;
    if (hasWholeKey(name.size())) {
        key = Roomy ? keyWithRoom(name, state.multiplier) : keyOf(name, state.multiplier);
        slot = slotIn<KeyKind::Whole>(state, name, key);
    } else {
        key = keyOf(name, state.multiplier);
        slot = slotIn<KeyKind::Hashed>(state, name, key);
    }
    std::int32_t number = state.slots[slot].number;
    if (number == 0) [[unlikely]] {
        number = numberOfNew(discovery, state, name, key);
        if (number == 0) return false;
    }
    if (state.used < state.size) {
        state.found[state.used++] = number;
        return true;
    }
    discovery.names.used = state.used;
    discovery.failed = recordName(discovery.blocks, discovery.names, number);
    state.readNumbers(discovery.names);
    return discovery.failed.ok();
}

// The numbers of the lines' names start with room for two a line, which
// most lines do not pass. The pages of a large block that are never written
// cost no memory.
Status roomForNames(BlockRegistry& blocks, std::int32_t count, LineNames& names) {
    if (Status status = trackedArray(blocks, std::int64_t{count} + 1, nullptr, names.starts);
        !status.ok()) {
        return status;
    }
    return moveNumbers(blocks, names, std::min(std::int64_t{count} * 2 + 64, kMostNumbers));
}

}  // namespace

Status addTypeNames(BlockRegistry& blocks, TypeList& types, std::string_view line) {
    Status failed;
    forEachTypeName(line, [&](std::string_view name, std::size_t) {
        std::int32_t number = 0;
        if (failed.ok()) {
            if (Status status = addName(blocks, types, name, number); !status.ok()) failed = status;
        }
    });
    return failed;
}

Status finishTypeNames(BlockRegistry& blocks, TypeList& types) {
    return makeEntries(blocks, types);
}

Status collectTypeNames(BlockRegistry& blocks, LineTable table, TypeList& types) {
    types = TypeList{};
    for (std::int32_t i = 0; i < table.count; ++i) {
        const std::string_view line(table.lines[i], lineLength(table, i));
        if (Status status = addTypeNames(blocks, types, line); !status.ok()) return status;
    }
    return finishTypeNames(blocks, types);
}

Status fillTypeArray(BlockRegistry& blocks, const TypeList& types, Poet& poet) {
    if (Status status = trackedArray(blocks, types.count, nullptr, poet.types); !status.ok()) {
        return status;
    }
    poet.typeCount = types.count;
    for (TypeListEntry* entry = types.head; entry != nullptr; entry = entry->next) {
        poet.types[entry->index] = NounType{0, nullptr, entry->name};
    }
    return Status{};
}

std::int32_t findType(const TypeList& types, std::string_view name) {
    // Every name of a line has two bytes or more, the first a slash, and no
    // NUL; the asker's may not. A whole key leaves out the first byte, and
    // the length where the name ends in NULs.
    if (types.slotCount == 0 || name.size() < 2 || name.front() != '/') return -1;
    const TypeSlot& held = types.slots[slotFor(types, name, keyOf(name, types.multiplier))];
    if (held.number == 0 || heldLength(held.key) != name.size()) return -1;
    return types.count - held.number;
}

Status prepareAndDiscover(BlockRegistry& blocks, char* text, LineTable& table, TypeList& types,
                          LineNames& names, const LineNumbers* numbered) {
    const KeptText kept = applyTextRules(text, numbered);
    const std::int32_t count = kept.count;
    if (Status status = newLineTable(blocks, count, table); !status.ok()) return status;
    if (Status status = roomForNames(blocks, count, names); !status.ok()) return status;
    chooseMultiplier(types);
    Discovery discovery{blocks, types, names, Status{}};
    DiscoveryState state{};
    state.readIndex(types);
    state.readNumbers(names);
    state.loneSlashLines = names.loneSlashLines;
    // The walk ends before the last line's NUL, so that no line's end asks
    // whether it was the last.
    const char* const lastEnd = text + kept.lastEnd;
    // Copies, as in the noun lines' loop: the stores through the references
    // would make the compiler read them again for every line.
    char** const lines = table.lines;
    std::int32_t* const starts = names.starts;
    lines[0] = text;
    starts[0] = state.used;
    AmpersandLines ampersands{true, 0, {}};
    if (text[0] == '&') noteAmpersandLine(ampersands, 0);
    // The text is walked 64 bytes a step whatever its lines, and each step's
    // slashes and NULs are taken in order: a step per line would look at
    // most bytes twice, and test each line's end on its own. The byte itself
    // tells a slash from a NUL, where a second mask would cost the loop a
    // register.
    std::size_t line = 0;        // as an index, which takes no widening at each line
    const char* open = nullptr;  // the slash that opens the line's next name
    const auto endLine = [&] {
        if (open != nullptr && state.used == starts[line]) [[unlikely]] {
            ++state.loneSlashLines;
        }
        open = nullptr;
    };
    // False once a block was refused.
    const auto takeEvents = [&]<bool Roomy>(char* at, std::uint64_t events) {
        for (; events != 0; events &= events - 1) {
            char* const where = at + lowestSet(events);
            if (*where == '/') {
                if (open != nullptr &&
                    !discoverName<Roomy>(
                        discovery, state,
                        std::string_view(open, static_cast<std::size_t>(where - open) + 1))) {
                    return false;
                }
                open = where;
                continue;
            }
            endLine();
            lines[++line] = where + 1;
            starts[line] = state.used;
            // The walk ends before the last NUL: a line follows this one.
            if (where[1] == '&') [[unlikely]] {
                noteAmpersandLine(ampersands, static_cast<std::int32_t>(line));
            }
        }
        return true;
    };
    // Eight bytes after every slash of a step may be read while a step and
    // eight bytes are left.
    walkSteps<8>(text, lastEnd, '/', '\0', takeEvents);
    if (!discovery.failed.ok()) return discovery.failed;
    endLine();
    names.used = state.used;
    names.loneSlashLines = state.loneSlashLines;
    names.ampersands = ampersands;
    table.count = count;
    starts[count] = names.used;
    return finishTypeNames(blocks, types);
}

void pinNameMultiplier(std::uint64_t multiplier) { pinnedMultiplier = multiplier; }

}  // namespace bardolex
