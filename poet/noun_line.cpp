#include "poet/noun_line.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <string_view>
#include <utility>

#include "base/bytes.h"
#include "poet/messages.h"

namespace bardolex {

namespace {

// The marker that begins `rest`, a text that begins with "(", or null.
const GenderMarker* markerAt(std::string_view rest) {
    // Each marker is told by the byte after its "(", but for "(it)" and "(i)".
    std::size_t candidate = 0;
    switch (rest.size() > 1 ? rest[1] : '\0') {
        case 'h':
            candidate = 0;
            break;
        case 's':
            candidate = 1;
            break;
        case 'i':
            candidate = rest.size() > 2 && rest[2] == 't' ? 2 : 4;
            break;
        case 't':
            candidate = 3;
            break;
        case 'w':
            candidate = 5;
            break;
        default:
            return nullptr;
    }
    const GenderMarker* marker = &kGenderMarkers[candidate];
    // A marker is a few bytes, fewer than a call to compare them costs.
    const std::string_view text = marker->marker;
    if (rest.size() < text.size()) return nullptr;
    for (std::size_t i = 2; i < text.size(); ++i) {
        if (rest[i] != text[i]) return nullptr;
    }
    return marker;
}

// Sorts `types[0, count)` and drops repeats; returns how many are left. A line
// holds a few names, too few for std::sort to pay for its set-up.
std::int32_t sortDistinct(std::int32_t* types, std::int32_t count) {
    // Most lines name one type or two.
    if (count == 1) return 1;
    if (count == 2) {
        if (types[0] == types[1]) return 1;
        if (types[0] > types[1]) std::swap(types[0], types[1]);
        return 2;
    }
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

// The earliest marker of the order among those that begin at the "(" of
// `line` marked in `opens` (bit i for the byte at `at` + i), or `found`.
const GenderMarker* earliestMarker(std::string_view line, std::size_t at, std::uint32_t opens,
                                   const GenderMarker* found) {
    for (; opens != 0; opens &= opens - 1) {
        const GenderMarker* marker =
            markerAt(line.substr(at + static_cast<std::size_t>(std::countr_zero(opens))));
        if (marker != nullptr && (found == nullptr || marker < found)) found = marker;
    }
    return found;
}

// The marker that sets the gender of `line`, and where its text ends (its
// first "(", or its length), looking at sixteen bytes a step while the
// bytes up to `readable` allow it. Every marker begins with "(", so one walk
// over the line's "(" finds the earliest marker of the order there is.
const GenderMarker* scanForMarker(std::string_view line, const char* readable,
                                  std::size_t& firstOpen) {
    const GenderMarker* found = nullptr;
    firstOpen = line.size();
    for (std::size_t at = 0; at < line.size() && found != kGenderMarkers; at += 16) {
        const std::size_t left = line.size() - at;
        const char* bytes = line.data() + at;
        std::uint32_t opens = readable - bytes >= 16
                                  ? byteMask(bytes, '(')
                                  : shortByteMask(bytes, std::min<std::size_t>(left, 16), '(');
        if (left < 16) opens &= (std::uint32_t{1} << left) - 1;
        if (opens == 0) continue;
        if (firstOpen == line.size()) {
            firstOpen = at + static_cast<std::size_t>(std::countr_zero(opens));
        }
        found = earliestMarker(line, at, opens, found);
    }
    return found;
}

}  // namespace

const GenderMarker* findGenderMarker(std::string_view line) {
    std::size_t open = 0;
    return scanForMarker(line, line.data() + line.size(), open);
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

Status parseNounLine(BlockRegistry& blocks, char* line, std::size_t length, const char* readable,
                     bool inPlace, std::span<const std::int32_t> numbers, std::int32_t* room,
                     Noun& noun, const TypeList& types) {
    const std::string_view text(line, length);
    // Every marker begins with "(", where the noun's text ends.
    std::size_t open = 0;
    const GenderMarker* marker = scanForMarker(text, readable, open);
    if (marker == nullptr) {
        return failure(
            {messages::kTroubleOnLine, text, messages::kNoGender, messages::kItWentWrong});
    }
    noun.gender = marker->gender;
    if (!inPlace) {
        if (Status status = copyPrefix(blocks, line, open, noun.text); !status.ok()) return status;
    }
    // A line declares one type for each name it holds.
    const auto declared = static_cast<std::int32_t>(numbers.size());
    if (declared < 1) return failure({messages::kNoTypes, messages::kItWentWrong});
    // The higher a name's number, the lower its index.
    std::transform(numbers.begin(), numbers.end(), room,
                   [&](std::int32_t number) { return typeIndexOf(types, number); });
    noun.types = room;
    noun.typeCount = sortDistinct(room, declared);
    if (inPlace) {
        // A type name may run past the "(", so the line is cut only now.
        line[open] = '\0';
        noun.text = line;
    }
    return Status{};
}

}  // namespace bardolex
