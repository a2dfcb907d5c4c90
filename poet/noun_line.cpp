#include "poet/noun_line.h"

#include <algorithm>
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

}  // namespace

namespace {

// `findGenderMarker` for a line whose first "(" is at `open`.
const GenderMarker* findGenderMarkerFrom(std::string_view line, std::size_t open) {
    // Every marker begins with "(", so one walk over the line's "(" finds the
    // earliest marker of the order that occurs anywhere.
    const GenderMarker* found = nullptr;
    for (; open < line.size(); open = findByte(line, open + 1, '(')) {
        const GenderMarker* marker = markerAt(line.substr(open));
        if (marker != nullptr && (found == nullptr || marker < found)) found = marker;
        if (found == kGenderMarkers) break;
    }
    return found;
}

}  // namespace

const GenderMarker* findGenderMarker(std::string_view line) {
    return findGenderMarkerFrom(line, findByte(line, 0, '('));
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

Status parseNounLine(BlockRegistry& blocks, char* line, std::size_t length, bool inPlace,
                     std::span<const std::int32_t> numbers, std::int32_t* room, Noun& noun,
                     const TypeList& types) {
    const std::string_view text(line, length);
    // Every marker begins with "(", where the noun's text ends.
    const std::size_t open = findByte(text, 0, '(');
    const GenderMarker* marker = open < length ? findGenderMarkerFrom(text, open) : nullptr;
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
