#include "poet/noun_line.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <string_view>

#include "base/output.h"
#include "base/tracked_memory.h"
#include "poet/messages.h"

namespace bardolex {

namespace {

char* copyPrefix(const char* text, std::size_t length) {
    auto* copy = static_cast<char*>(trackedAlloc(static_cast<std::int32_t>(length + 1), nullptr));
    std::memcpy(copy, text, length);
    copy[length] = '\0';
    return copy;
}

}  // namespace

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
    return rest.starts_with(marker->marker) ? marker : nullptr;
}

}  // namespace

const GenderMarker* findGenderMarker(std::string_view line) {
    // Every marker begins with "(", so one walk over the line's "(" finds the
    // earliest marker of the order that occurs anywhere.
    const GenderMarker* found = nullptr;
    for (std::size_t open = line.find('('); open != std::string_view::npos;
         open = line.find('(', open + 1)) {
        const GenderMarker* marker = markerAt(line.substr(open));
        if (marker != nullptr && (found == nullptr || marker < found)) found = marker;
        if (found == kGenderMarkers) break;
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
    std::sort(out, out + found);
    return static_cast<std::int32_t>(std::unique(out, out + found) - out);
}

namespace {

// `open` is where the line's first "(" is, where any marker's search begins.
Gender checkedGender(const char* line, std::string_view text, std::size_t open) {
    const GenderMarker* marker =
        open == std::string_view::npos ? nullptr : findGenderMarker(text.substr(open));
    if (marker == nullptr) {
        writeOutput(messages::kTroubleOnLine);
        writeOutput(line);
        writeOutput(messages::kNoGender);
        shutdown(messages::kItWentWrong);
    }
    return marker->gender;
}

// Sorts `types[0, count)` and drops repeats; returns how many are left. A line
// holds a few names, too few for std::sort to pay for its set-up.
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

[[noreturn]] void failNoTypes() {
    writeOutput(messages::kNoTypes);
    shutdown(messages::kItWentWrong);
}

void readTypes(std::string_view text, Noun& noun, const TypeList& types) {
    // A line declares one type for each name it holds, so the names found in
    // one walk give the count too; a line of more names than the buffer
    // takes is walked again.
    constexpr std::int32_t kBuffered = 16;
    std::int32_t found[kBuffered];
    std::int32_t declared = 0;
    forEachTypeName(text, [&](std::string_view name, std::size_t) {
        if (declared < kBuffered) found[declared] = findType(types, name);
        ++declared;
    });
    if (declared < 1) failNoTypes();
    noun.types = trackedAllocArray<std::int32_t>(declared, nullptr);
    if (declared > kBuffered) {
        noun.typeCount = matchNounTypes(text, types, noun.types);
        return;
    }
    std::copy_n(found, declared, noun.types);
    noun.typeCount = sortDistinct(noun.types, declared);
}

// A line declares one type for each name it holds. The higher the number,
// the lower the index.
void takeFoundTypes(std::span<const std::int32_t> numbers, std::int32_t* room, Noun& noun,
                    const TypeList& types) {
    const auto declared = static_cast<std::int32_t>(numbers.size());
    if (declared < 1) failNoTypes();
    noun.types = room;
    std::int32_t* const out = noun.types;
    std::transform(numbers.begin(), numbers.end(), out,
                   [&](std::int32_t number) { return typeIndexOf(types, number); });
    noun.typeCount = sortDistinct(out, declared);
}

}  // namespace

// Past the gender check the line has a "(", where its text ends.
void parseNounLine(const char* line, Noun& noun, const TypeList& types) {
    const std::string_view text(line);
    const std::size_t open = text.find('(');
    noun.gender = checkedGender(line, text, open);
    noun.text = copyPrefix(line, open);
    readTypes(text, noun, types);
}

void parseNounLineInPlace(char* line, std::size_t length, Noun& noun, const TypeList& types) {
    const std::string_view text(line, length);
    const std::size_t open = text.find('(');
    noun.gender = checkedGender(line, text, open);
    readTypes(text, noun, types);
    // A type name may run past the "(", so the line is cut only now.
    line[open] = '\0';
    noun.text = line;
}

void parseFoundNounLine(char* line, std::size_t length, bool inPlace,
                        std::span<const std::int32_t> numbers, std::int32_t* room, Noun& noun,
                        const TypeList& types) {
    const std::string_view text(line, length);
    const std::size_t open = text.find('(');
    noun.gender = checkedGender(line, text, open);
    if (!inPlace) noun.text = copyPrefix(line, open);
    takeFoundTypes(numbers, room, noun, types);
    if (inPlace) {
        line[open] = '\0';
        noun.text = line;
    }
}

}  // namespace bardolex
