#include "poet/types.h"

#include <cstring>

#include "driver/tracked_memory.h"

namespace {

std::size_t hashName(std::string_view name) {
    std::uint64_t hash = 14695981039346656037ull;  // FNV-1a
    for (unsigned char c : name) hash = (hash ^ c) * 1099511628211ull;
    return static_cast<std::size_t>(hash);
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
