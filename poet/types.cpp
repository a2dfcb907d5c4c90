#include "poet/types.h"

#include <cstring>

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

std::string_view nameOf(const TypeListEntry& entry) {
    return {entry.name, static_cast<std::size_t>(entry.length)};
}

// The slot that holds `name`, or the empty slot where its search ends.
TypeListEntry** slotFor(const TypeList& types, std::string_view name, std::size_t hash) {
    const std::size_t mask = static_cast<std::size_t>(types.slotCount) - 1;
    std::size_t slot = hash & mask;
    for (const TypeListEntry* entry; (entry = types.slots[slot]) != nullptr;
         slot = (slot + 1) & mask) {
        if (entry->hash == hash && nameOf(*entry) == name) break;
    }
    return &types.slots[slot];
}

// Keeps the index at most half full, so that probes stay short.
void growIndex(TypeList& types) {
    TypeListEntry** old = types.slots;
    types.slotCount = types.slotCount == 0 ? 64 : types.slotCount * 2;
    types.slots = trackedAllocArray<TypeListEntry*>(types.slotCount, nullptr);
    std::memset(types.slots, 0, sizeof(TypeListEntry*) * static_cast<std::size_t>(types.slotCount));
    if (old == nullptr) return;
    for (TypeListEntry* entry = types.head; entry != nullptr; entry = entry->next) {
        *slotFor(types, nameOf(*entry), entry->hash) = entry;
    }
    trackedFree(old);
}

void addName(TypeList& types, std::string_view name) {
    const std::size_t hash = hashName(name);
    if (types.slots != nullptr && *slotFor(types, name, hash) != nullptr) return;
    auto* entry = trackedAllocArray<TypeListEntry>(1, nullptr);
    const auto length = static_cast<std::int32_t>(name.size());
    auto* copy = static_cast<char*>(trackedAlloc(length + 1, nullptr));
    std::memcpy(copy, name.data(), name.size());
    copy[length] = '\0';
    *entry = TypeListEntry{types.head, copy, length, -1, hash};
    types.head = entry;
    ++types.count;
    if (types.count * 2 > types.slotCount) growIndex(types);
    *slotFor(types, name, hash) = entry;
}

}  // namespace

void collectTypeNames(LineTable table, TypeList& types) {
    types = TypeList{nullptr, 0, nullptr, 0};
    for (std::int32_t i = 0; i < table.count; ++i) {
        forEachTypeName(table.lines[i],
                        [&](std::string_view name, std::size_t) { addName(types, name); });
    }
    std::int32_t index = 0;
    for (TypeListEntry* entry = types.head; entry != nullptr; entry = entry->next) {
        entry->index = index++;
    }
}

void discoverTypes(LineTable table, TypeList& types, Poet& poet) {
    collectTypeNames(table, types);
    poet.typeCount = types.count;
    poet.types = trackedAllocArray<NounType>(types.count, nullptr);
    for (TypeListEntry* entry = types.head; entry != nullptr; entry = entry->next) {
        poet.types[entry->index] = NounType{0, nullptr, entry->name};
    }
}

void releaseTypeNames(TypeList& types) {
    for (TypeListEntry* entry = types.head; entry != nullptr;) {
        TypeListEntry* next = entry->next;
        trackedFree(entry->name);
        trackedFree(entry);
        entry = next;
    }
    if (types.slots != nullptr) trackedFree(types.slots);
    types = TypeList{nullptr, 0, nullptr, 0};
}

std::int32_t findType(const TypeList& types, std::string_view name) {
    if (types.slotCount == 0) return -1;
    const TypeListEntry* entry = *slotFor(types, name, hashName(name));
    return entry != nullptr ? entry->index : -1;
}

}  // namespace bardolex
