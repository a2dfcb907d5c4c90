#include "poet/types.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "base/tracked_memory.h"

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

// Eight bytes a step, every byte counted: names are hashed millions of times
// in a large file, and hashing them byte by byte was a good part of loading.
std::size_t hashName(std::string_view name) {
    const char* bytes = name.data();
    std::size_t left = name.size();
    std::uint64_t hash = mix(0x243F6A8885A308D3u, left);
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
    return static_cast<std::size_t>(mix(hash, tail));
}

// Names are short: two words compare most of them, where memcmp is a call.
bool sameBytes(const char* a, const char* b, std::size_t size) {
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

std::uint32_t hashOf(std::string_view name) {
    const std::uint64_t hash = hashName(name);
    return static_cast<std::uint32_t>(hash ^ hash >> 32);
}

// The slot that holds `name`, or the empty slot where its search ends.
std::size_t slotFor(const TypeList& types, std::string_view name, std::uint32_t hash) {
    const std::size_t mask = static_cast<std::size_t>(types.slotCount) - 1;
    const auto length = static_cast<std::int32_t>(name.size());
    std::size_t slot = hash & mask;
    for (;; slot = (slot + 1) & mask) {
        const TypeSlot& held = types.slots[slot];
        if (held.number == 0) break;
        if (held.hash == hash && held.length == length &&
            sameBytes(types.names + held.offset, name.data(), name.size())) {
            break;
        }
    }
    return slot;
}

TypeSlot* newSlots(std::int32_t count) {
    auto* slots = trackedAllocArray<TypeSlot>(count, nullptr);
    std::memset(slots, 0, sizeof(TypeSlot) * static_cast<std::size_t>(count));
    return slots;
}

// Keeps the index at most half full, so that probes stay short.
void growIndex(TypeList& types) {
    const TypeSlot* old = types.slots;
    const std::int32_t oldCount = types.slotCount;
    types.slotCount = oldCount == 0 ? 64 : oldCount * 2;
    types.slots = newSlots(types.slotCount);
    if (old == nullptr) return;
    const std::size_t mask = static_cast<std::size_t>(types.slotCount) - 1;
    for (const TypeSlot* held = old; held != old + oldCount; ++held) {
        if (held->number == 0) continue;
        std::size_t slot = held->hash & mask;
        while (types.slots[slot].number != 0) slot = (slot + 1) & mask;
        types.slots[slot] = *held;
    }
    trackedFree(const_cast<TypeSlot*>(old));
}

// Makes room for `bytes` more in the arena, which at least doubles as it grows.
void reserveNames(TypeList& types, std::size_t bytes) {
    const std::int64_t needed = std::int64_t{types.namesUsed} + static_cast<std::int64_t>(bytes);
    if (needed <= types.namesSize) return;
    const std::int64_t size = std::max<std::int64_t>(
        needed, std::min<std::int64_t>(std::int64_t{types.namesSize} * 2 + 256,
                                       std::numeric_limits<std::int32_t>::max()));
    auto* names = static_cast<char*>(trackedAllocBytes(size, nullptr));
    if (types.names != nullptr) {
        std::memcpy(names, types.names, static_cast<std::size_t>(types.namesUsed));
        trackedFree(types.names);
    }
    types.names = names;
    types.namesSize = static_cast<std::int32_t>(size);
}

// Returns the name's number.
std::int32_t addName(TypeList& types, std::string_view name) {
    const std::uint32_t hash = hashOf(name);
    if (types.slots != nullptr) {
        const std::int32_t number = types.slots[slotFor(types, name, hash)].number;
        if (number != 0) return number;
    }
    reserveNames(types, name.size() + 1);
    const std::int32_t offset = types.namesUsed;
    std::memcpy(types.names + offset, name.data(), name.size());
    types.names[offset + static_cast<std::int32_t>(name.size())] = '\0';
    types.namesUsed += static_cast<std::int32_t>(name.size()) + 1;
    ++types.count;
    if (types.count * 2 > types.slotCount) growIndex(types);
    types.slots[slotFor(types, name, hash)] =
        TypeSlot{hash, static_cast<std::int32_t>(name.size()), types.count, offset};
    return types.count;
}

// The most numbers that one block holds.
constexpr std::int64_t kMostNumbers =
    std::numeric_limits<std::int32_t>::max() / std::int64_t{sizeof(std::int32_t)};

// Moves the numbers to a block of `size`.
void moveNumbers(LineNames& names, std::int64_t size) {
    auto* found = trackedAllocArray<std::int32_t>(static_cast<std::int32_t>(size), nullptr);
    if (names.found != nullptr) {
        std::memcpy(found, names.found,
                    sizeof(std::int32_t) * static_cast<std::size_t>(names.used));
        trackedFree(names.found);
    }
    names.found = found;
    names.size = static_cast<std::int32_t>(size);
}

// Numbers beyond the largest block are not kept at all: the parsers then look
// every name up, as they do without discovery's record.
void recordName(LineNames& names, std::int32_t number) {
    if (names.used == names.size) {
        if (names.size == kMostNumbers) {
            releaseLineNames(names);
            return;
        }
        moveNumbers(names, std::min(std::int64_t{names.size} * 2, kMostNumbers));
    }
    names.found[names.used++] = number;
}

// The entries, once every name is known: the last found is the head.
void makeEntries(TypeList& types) {
    if (types.count == 0) return;
    types.entries = trackedAllocArray<TypeListEntry>(types.count, nullptr);
    for (const TypeSlot* held = types.slots; held != types.slots + types.slotCount; ++held) {
        if (held->number == 0) continue;
        TypeListEntry* previous = held->number > 1 ? &types.entries[held->number - 2] : nullptr;
        types.entries[held->number - 1] =
            TypeListEntry{previous, types.names + held->offset, held->length,
                          types.count - held->number, held->hash};
    }
    types.head = &types.entries[types.count - 1];
}

}  // namespace

void addTypeNames(TypeList& types, std::string_view line) {
    forEachTypeName(line, [&](std::string_view name, std::size_t) { addName(types, name); });
}

void addTypeNames(TypeList& types, std::string_view line, std::int32_t index, std::int32_t count,
                  LineNames& names) {
    if (index == 0) {
        names.starts = trackedAllocArray<std::int32_t>(count + 1, nullptr);
        // Most lines hold two names at most. The pages of a large block that
        // are never written cost no memory.
        moveNumbers(names, std::min(std::int64_t{count} * 2 + 64, kMostNumbers));
    }
    if (names.starts == nullptr) {
        addTypeNames(types, line);
        return;
    }
    names.starts[index] = names.used;
    forEachTypeName(line, [&](std::string_view name, std::size_t) {
        const std::int32_t number = addName(types, name);
        if (names.starts != nullptr) recordName(names, number);
    });
    if (index + 1 == count && names.starts != nullptr) names.starts[count] = names.used;
}

void releaseLineNames(LineNames& names) {
    if (names.starts != nullptr) trackedFree(names.starts);
    if (names.found != nullptr) trackedFree(names.found);
    names = LineNames{};
}

void finishTypeNames(TypeList& types) { makeEntries(types); }

void collectTypeNames(LineTable table, TypeList& types) {
    types = TypeList{};
    for (std::int32_t i = 0; i < table.count; ++i) {
        addTypeNames(types, std::string_view(table.lines[i], lineLength(table, i)));
    }
    finishTypeNames(types);
}

void fillTypeArray(const TypeList& types, Poet& poet) {
    poet.typeCount = types.count;
    poet.types = trackedAllocArray<NounType>(types.count, nullptr);
    for (TypeListEntry* entry = types.head; entry != nullptr; entry = entry->next) {
        poet.types[entry->index] = NounType{0, nullptr, entry->name};
    }
}

void releaseTypeNames(TypeList& types) {
    if (types.entries != nullptr) trackedFree(types.entries);
    if (types.names != nullptr) trackedFree(types.names);
    if (types.slots != nullptr) trackedFree(types.slots);
    types = TypeList{};
}

std::int32_t findType(const TypeList& types, std::string_view name) {
    if (types.slotCount == 0) return -1;
    const TypeSlot& held = types.slots[slotFor(types, name, hashOf(name))];
    return held.number != 0 ? types.count - held.number : -1;
}

LineTable prepareAndDiscover(char* text, TypeList& types, LineNames& names) {
    struct Discovery {
        TypeList& types;
        LineNames& names;
    } found{types, names};
    const LineTable table = prepareLines(
        text,
        [](void* context, std::int32_t index, std::int32_t count, std::string_view line) {
            auto& discovery = *static_cast<Discovery*>(context);
            addTypeNames(discovery.types, line, index, count, discovery.names);
        },
        &found);
    finishTypeNames(types);
    return table;
}

}  // namespace bardolex
