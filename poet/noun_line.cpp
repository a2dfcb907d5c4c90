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

const GenderMarker* findGenderMarker(std::string_view line) {
    // Every marker begins with "(", so one walk over the line's "(" finds the
    // earliest marker of the order that occurs anywhere.
    const GenderMarker* found = nullptr;
    for (std::size_t open = line.find('('); open != std::string_view::npos;
         open = line.find('(', open + 1)) {
        const std::string_view rest = line.substr(open);
        for (const GenderMarker* marker = kGenderMarkers;
             marker != found && marker != std::end(kGenderMarkers); ++marker) {
            if (rest.starts_with(marker->marker)) {
                found = marker;
                break;
            }
        }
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

Gender checkedGender(const char* line, std::string_view text) {
    const GenderMarker* marker = findGenderMarker(text);
    if (marker == nullptr) {
        writeOutput(messages::kTroubleOnLine);
        writeOutput(line);
        writeOutput(messages::kNoGender);
        shutdown(messages::kItWentWrong);
    }
    return marker->gender;
}

void readTypes(std::string_view text, Noun& noun, const TypeList& types) {
    const std::int32_t declared = declaredTypeCount(text);
    if (declared < 1) {
        writeOutput(messages::kNoTypes);
        shutdown(messages::kItWentWrong);
    }
    noun.types = trackedAllocArray<std::int32_t>(declared, nullptr);
    noun.typeCount = matchNounTypes(text, types, noun.types);
}

// The marker holds a "(", so there is one; the bound only reassures the compiler.
std::size_t textLength(std::string_view text) { return std::min(text.find('('), text.size()); }

}  // namespace

void parseNounLine(const char* line, Noun& noun, const TypeList& types) {
    const std::string_view text(line);
    noun.gender = checkedGender(line, text);
    noun.text = copyPrefix(line, textLength(text));
    readTypes(text, noun, types);
}

void parseNounLineInPlace(char* line, std::size_t length, Noun& noun, const TypeList& types) {
    const std::string_view text(line, length);
    noun.gender = checkedGender(line, text);
    readTypes(text, noun, types);
    // A type name may run past the "(", so the line is cut only now.
    line[textLength(text)] = '\0';
    noun.text = line;
}

char* duplicateString(const char* text) { return copyPrefix(text, std::strlen(text)); }

}  // namespace bardolex
