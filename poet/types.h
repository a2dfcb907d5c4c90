// Type names: discovery of every name in the prepared lines, the type list
// that holds them, and the index that finds a name without walking the list.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "base/bytes.h"
#include "base/status.h"
#include "base/tracked_memory.h"
#include "poet/lines.h"
#include "poet/model.h"

namespace bardolex {

struct TypeListEntry {
    TypeListEntry* next;  // the entry found before this one
    char* name;           // NUL-terminated, in the list's name arena
    std::int32_t length;
    std::int32_t index;  // the name's place in Poet::types
};

// One slot of the name index: what a probe compares, so that a probe that
// does not match reads no other memory. A name of up to nine bytes is its
// own key, and one that matches needs no other compare.
struct TypeSlot {
    std::uint64_t key;
    std::int32_t number;  // the name's place in discovery order, from 1; 0 for an empty slot
    std::int32_t offset;  // of the name in the arena
};

// The distinct names, newest at the head, with an open-addressing hash index
// over them. The names lie one after another in one arena; the entries are
// one array, made once every name is known. Every block is tracked.
struct TypeList {
    TypeListEntry* head;  // null until the list is finished
    std::int32_t count;
    TypeSlot* slots;
    std::int32_t slotCount;  // 0 or a power of two
    char* names;             // the arena: each name and a NUL
    std::int32_t namesUsed;
    std::int32_t namesSize;
    TypeListEntry* entries;    // entries[n - 1] for the name found n-th
    std::uint64_t multiplier;  // the index's, odd; 0 until the first name
};

// Calls visit(name, position) for every run of `line` from a "/" to the next
// "/", both included, left to right. Neighbouring runs share their slash, so
// these are exactly the type names the line holds, repeats included.
template <typename Visit>
void forEachTypeName(std::string_view line, Visit visit) {
    std::size_t open = line.find('/');
    if (open == std::string_view::npos) return;
    for (std::size_t close = findByte(line, open + 1, '/'); close < line.size();
         open = close, close = findByte(line, open + 1, '/')) {
        visit(line.substr(open, close - open + 1), open);
    }
}

// Discovery a line at a time, for a caller that walks the lines itself:
// from an empty `TypeList{}`, addTypeNames for every line in order, then
// finishTypeNames once. Every block is one of `blocks`; a refused one is the
// failure returned.
Status addTypeNames(BlockRegistry& blocks, TypeList& types, std::string_view line);
Status finishTypeNames(BlockRegistry& blocks, TypeList& types);

// The names of each line as discovery met them, kept so that a parser need
// not look them up again: line i's names, left to right, are found[starts[i]]
// to found[starts[i + 1] - 1], each as its `TypeSlot::number`.
struct LineNames {
    std::int32_t* starts;  // one for each line of the table, and one more
    std::int32_t* found;
    std::int32_t used;
    std::int32_t size;
    // The lines that hold a single "/", and so no name: while there are
    // none, a line holds a "/" exactly when it holds a name.
    std::int32_t loneSlashLines;
    // The lines that begin with "&", where the sections' keywords are.
    AmpersandLines ampersands;
};

// How many names discovery met on line `index`.
inline std::int32_t nameCountOn(const LineNames& names, std::int32_t index) {
    return names.starts[index + 1] - names.starts[index];
}

// The numbers of those names, in order.
inline std::span<const std::int32_t> namesOn(const LineNames& names, std::int32_t index) {
    return {names.found + names.starts[index], names.found + names.starts[index + 1]};
}

// The table of `text`'s prepared lines (as `prepareLines`), with every type
// name discovered in the same walk: `types` finished, `names` holding each
// line's names and the lines that begin with "&". Both start empty. Names
// past the largest block there is are a refused allocation of the block they
// would need. `numbered`, unless null, learns each line's number in the file.
Status prepareAndDiscover(BlockRegistry& blocks, char* text, LineTable& table, TypeList& types,
                          LineNames& names, const LineNumbers* numbered = nullptr);

// The index in Poet::types of the name with `TypeSlot::number` `number`.
inline std::int32_t typeIndexOf(const TypeList& types, std::int32_t number) {
    return types.count - number;
}

// The Poet's `typeCount` and `types` from a finished list, the name found
// last at index 0. A list without any name asks for a zero-byte type array,
// which is refused.
Status fillTypeArray(BlockRegistry& blocks, const TypeList& types, Poet& poet);

// Collects every type name of `table` into `types` and gives each entry its
// index, without a type array. A text without any name leaves `types` empty
// and takes no block.
Status collectTypeNames(BlockRegistry& blocks, LineTable table, TypeList& types);

// The index in Poet::types of the type called exactly `name`, or -1.
std::int32_t findType(const TypeList& types, std::string_view name);

}  // namespace bardolex
