#include "poet/noun_line.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <string_view>
#include <utility>

#include "base/bytes.h"
#include "poet/messages.h"

namespace bardolex {

namespace {

// A marker's bytes as a little-endian word, the mask of its bytes, and the
// marker; the mask is 0 and the marker null where there is none.
struct MarkerWord {
    std::uint64_t bytes;
    std::uint64_t mask;
    const GenderMarker* marker;
};

constexpr MarkerWord wordOf(const GenderMarker& marker) {
    MarkerWord word{0, 0, &marker};
    for (std::size_t i = 0; i < marker.marker.size(); ++i) {
        word.bytes |= std::uint64_t{static_cast<unsigned char>(marker.marker[i])} << (8 * i);
        word.mask |= std::uint64_t{0xFF} << (8 * i);
    }
    return word;
}

// The marker that a "(" may begin, by the byte after it: one load, where a
// table of indices into a table of words costs two. "(i" may begin "(it)" or
// "(i)", told apart by the byte after that: "(i)" is the row's, "(it)" kIt's.
constexpr std::array<MarkerWord, 256> kMarkerAfter = [] {
    std::array<MarkerWord, 256> words{};
    for (const GenderMarker& marker : kGenderMarkers) {
        if (marker.marker != "(it)") {
            words[static_cast<unsigned char>(marker.marker[1])] = wordOf(marker);
        }
    }
    return words;
}();
constexpr MarkerWord kIt = wordOf(kGenderMarkers[2]);
static_assert(kGenderMarkers[2].marker == "(it)");

// The word of the marker that may begin at `open`, a "(" with `left` bytes
// of the line from it; its mask is 0 where none may. `Roomy` where eight
// bytes from `open` may be read, which every marker fits.
template <bool Roomy>
[[gnu::always_inline]] inline const MarkerWord& candidateAt(const char* open, std::size_t left) {
    if (!Roomy && left <= 1) return kMarkerAfter[0];
    const unsigned char after = static_cast<unsigned char>(open[1]);
    if (after == 'i' && (Roomy || left > 2) && open[2] == 't') return kIt;
    return kMarkerAfter[after];
}

// The marker that begins at `open`, a "(" with `left` bytes of the line from
// it, or null. Where eight bytes may be read from there, the marker's bytes
// are compared as one word; `Roomy` where they always may, whatever `left`.
template <bool Roomy = false>
[[gnu::always_inline]] inline const GenderMarker* markerAt(const char* open, std::size_t left) {
    const MarkerWord& want = candidateAt<Roomy>(open, left);
    if constexpr (std::endian::native == std::endian::little) {
        if (Roomy || left >= 8) {
            std::uint64_t word;
            std::memcpy(&word, open, sizeof word);
            // The row of no marker matches every word, and gives null.
            return (word & want.mask) == want.bytes ? want.marker : nullptr;
        }
    }
    if (want.marker == nullptr) return nullptr;
    const std::string_view text = want.marker->marker;
    if (left < text.size()) return nullptr;
    for (std::size_t i = 2; i < text.size(); ++i) {
        if (open[i] != text[i]) return nullptr;
    }
    return want.marker;
}

// Of a line's markers so far and the next one, the one that sets its gender:
// the earlier in kGenderMarkers, whichever comes first on the line.
[[gnu::always_inline]] inline const GenderMarker* better(const GenderMarker* best,
                                                         const GenderMarker* next) {
    return next != nullptr && (best == nullptr || next < best) ? next : best;
}

// Sorts `types[0, count)` and drops repeats; returns how many are left. A
// line holds few names, too few for std::sort to pay for its set-up.
std::int32_t sortDistinct(std::int32_t* types, std::int32_t count) {
    constexpr std::int32_t kFew = 16;
    if (count > kFew) {
        std::sort(types, types + count);
    } else {
        for (std::int32_t i = 1; i < count; ++i) {
            const std::int32_t type = types[i];
            std::int32_t at = i;
            for (; at > 0 && types[at - 1] > type; --at) types[at] = types[at - 1];
            types[at] = type;
        }
    }
    return static_cast<std::int32_t>(std::unique(types, types + count) - types);
}

// The distinct types of a line's names, from their `numbers`, in order
// into `room`; returns how many, 0 for a line of none. The higher a name's
// number, the lower its index. Most lines name one type to three, mapped
// and sorted in registers, where storing them to sort them again costs more
// than they, and too few for a vector loop and the checks it needs. The
// numbers may be the room itself: each is read before any is written.
[[gnu::always_inline]] inline std::int32_t typesOfNumbers(const TypeList& types,
                                                          std::span<const std::int32_t> numbers,
                                                          std::int32_t* room) {
    const auto indexOf = [&](std::int32_t number) { return typeIndexOf(types, number); };
    switch (numbers.size()) {
        case 0:
            return 0;
        case 1:
            room[0] = indexOf(numbers[0]);
            return 1;
        case 2: {
            const std::int32_t a = numbers[0];
            const std::int32_t b = numbers[1];
            room[0] = indexOf(std::max(a, b));
            room[1] = indexOf(std::min(a, b));
            return a == b ? 1 : 2;
        }
        case 3: {
            const std::int32_t a = numbers[0];
            const std::int32_t b = numbers[1];
            const std::int32_t c = numbers[2];
            const std::int32_t lower = std::min(a, b);
            const std::int32_t higher = std::max(a, b);
            const std::int32_t high = std::max(higher, c);
            const std::int32_t middle = std::clamp(c, lower, higher);
            const std::int32_t low = std::min(lower, c);
            std::int32_t kept = 0;
            room[kept++] = indexOf(high);
            if (middle != high) room[kept++] = indexOf(middle);
            if (low != middle) room[kept++] = indexOf(low);
            return kept;
        }
        default:
            std::transform(numbers.begin(), numbers.end(), room, indexOf);
            return sortDistinct(room, static_cast<std::int32_t>(numbers.size()));
    }
}

Status copyPrefix(BlockRegistry& blocks, const char* text, std::size_t length, const char*& copy) {
    char* block = nullptr;
    if (Status status = trackedArray(blocks, static_cast<std::int64_t>(length) + 1, nullptr, block);
        !status.ok()) {
        return status;
    }
    std::memcpy(block, text, length);
    block[length] = '\0';
    copy = block;
    return Status{};
}

}  // namespace

// One walk over the line's "(", 32 bytes a step, finds the earliest marker of
// the order there is, since every marker begins with "(".
const GenderMarker* findGenderMarker(std::string_view line) {
    const char* const begin = line.data();
    const char* const end = begin + line.size();
    const GenderMarker* found = nullptr;
    for (const char* step = begin; step < end && found != kGenderMarkers; step += 32) {
        const auto left = static_cast<std::size_t>(end - step);
        std::uint32_t opens =
            left >= 32 ? wideByteMask(step, '(') : shortWideByteMask(step, left, '(');
        for (; opens != 0; opens &= opens - 1) {
            const char* open = step + lowestSet(opens);
            const auto rest = static_cast<std::size_t>(end - open);
            found = better(found, markerAt(open, rest));
        }
    }
    return found;
}

std::int32_t declaredTypeCount(std::string_view line) {
    return static_cast<std::int32_t>(std::count(line.begin(), line.end(), '/') - 1);
}

std::int32_t matchNounTypes(std::string_view line, const TypeList& types, std::int32_t* out) {
    // A name written twice on the line is one type: the count is of the
    // distinct names, so every entry is a valid index.
    std::int32_t found = 0;
    forEachTypeName(
        line, [&](std::string_view name, std::size_t) { out[found++] = findType(types, name); });
    return sortDistinct(out, found);
}

namespace {

// Fills `noun` from `line`, a prepared line of `length` bytes whose marker,
// the best of its "(", is `marker` (null for none) and whose text ends at
// `open`, from the `numbers` of its names. As `parseNounLines` does for each
// line; inline in its walk, which most lines of a file go through.
[[gnu::always_inline]] inline Status finishNoun(BlockRegistry& blocks, char* line,
                                                std::size_t length, std::size_t open,
                                                const GenderMarker* marker, bool inPlace,
                                                std::span<const std::int32_t> numbers,
                                                std::int32_t* room, Noun& noun,
                                                const TypeList& types) {
    if (marker == nullptr) {
        return failure({messages::kTroubleOnLine, std::string_view(line, length),
                        messages::kNoGender, messages::kItWentWrong});
    }
    noun.gender = marker->gender;
    if (!inPlace) {
        if (Status status = copyPrefix(blocks, line, open, noun.text); !status.ok()) return status;
    }
    // A line declares one type for each name it holds.
    noun.types = room;
    noun.typeCount = typesOfNumbers(types, numbers, room);
    if (noun.typeCount == 0) return failure({messages::kNoTypes, messages::kItWentWrong});
    if (inPlace) {
        // A type name may run past the "(", so the line is cut only now.
        line[open] = '\0';
        noun.text = line;
    }
    return Status{};
}

// `parseNounLines` for one way of reading: a loop of its own for each, with
// nothing to ask at each line. The lines lie one after another, each ended
// by its NUL, so the walk takes 64 bytes of them a step, whatever their
// lengths, and each step's "(" and NULs in order: a step per line would
// look at most bytes twice. A marker that runs past its line meets the NUL,
// which no marker holds, so each "(" is tested against the bytes that may be
// read rather than against its line.
template <bool InPlace>
Status parseLines(BlockRegistry& blocks, LineTable table, std::int32_t first, std::int32_t count,
                  const LineNames& names, std::int32_t* room, Noun* nouns, const TypeList& types) {
    if (count == 0) return Status{};
    const char* const readable = readableBeforeLast(table);
    // Copies of what the references hold: a line is cut by a store of a
    // char, which the compiler must take to change any memory, these too.
    std::int32_t* from = names.found + names.starts[first];
    const std::int32_t* next = names.starts + first + 1;  // where each line's numbers end
    std::int32_t* const found = names.found;
    const TypeList list = types;
    Noun* noun = nouns;
    Noun* const last = nouns + count - 1;
    char* line = table.lines[first];
    const GenderMarker* marker = nullptr;  // the best of the line's so far
    char* open = nullptr;                  // its first "("
    Status failed;
    // False once the walk is over: the last line ended, or failed.
    const auto takeEvents = [&]<bool Roomy>(char* at, std::uint64_t events) {
        for (; events != 0; events &= events - 1) {
            char* const where = at + lowestSet(events);
            if (*where == '(') {
                if (open == nullptr) open = where;
                const auto rest = static_cast<std::size_t>(readable - where);
                marker = better(marker, markerAt<Roomy>(where, rest));
                continue;
            }
            std::int32_t* const to = found + *next++;
            std::int32_t* const out = InPlace ? from : room;
            if (!InPlace) room += to - from;
            const auto length = static_cast<std::size_t>(where - line);
            if (Status status =
                    finishNoun(blocks, line, length,
                               open != nullptr ? static_cast<std::size_t>(open - line) : length,
                               marker, InPlace, std::span(from, to), out, *noun, list);
                !status.ok()) {
                failed = status;
                return false;
            }
            if (noun == last) return false;
            ++noun;
            from = to;
            line = where + 1;
            marker = nullptr;
            open = nullptr;
        }
        return true;
    };
    // Eight bytes from every "(" of a step may be read while a step and
    // eight bytes are left.
    walkSteps<8>(line, readable, '(', '\0', takeEvents);
    return failed;
}

}  // namespace

Status parseNounLines(BlockRegistry& blocks, LineTable table, std::int32_t first,
                      std::int32_t count, const LineNames& names, bool inPlace, std::int32_t* room,
                      Noun* nouns, const TypeList& types) {
    return inPlace ? parseLines<true>(blocks, table, first, count, names, room, nouns, types)
                   : parseLines<false>(blocks, table, first, count, names, room, nouns, types);
}

}  // namespace bardolex
