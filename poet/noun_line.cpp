#include "poet/noun_line.h"

#include <algorithm>
#include <cstring>
#include <string_view>

#include "driver/output.h"
#include "driver/tracked_memory.h"

namespace {

struct GenderMarker {
    const char* marker;
    Gender gender;
};

// Searched in this order: the first marker found anywhere on the line wins.
constexpr GenderMarker kGenderMarkers[] = {
    {"(he)", Gender::He},     {"(she)", Gender::She}, {"(it)", Gender::It},
    {"(they)", Gender::They}, {"(i)", Gender::I},     {"(we)", Gender::We},
};

Gender findGender(const char* line) {
    for (const GenderMarker& marker : kGenderMarkers) {
        if (std::strstr(line, marker.marker) != nullptr) return marker.gender;
    }
    writeOutput("Trouble on line:\n");
    writeOutput(line);
    writeOutput("\nCouldnt find genda of noun\n");
    shutdown("It went wrong\n");
}

char* copyPrefix(const char* text, std::size_t length) {
    auto* copy = static_cast<char*>(trackedAlloc(static_cast<std::int32_t>(length + 1), nullptr));
    std::memcpy(copy, text, length);
    copy[length] = '\0';
    return copy;
}

}  // namespace

void parseNounLine(const char* line, Noun& noun, const TypeList& types) {
    noun.gender = findGender(line);
    noun.text = copyPrefix(line, static_cast<std::size_t>(std::strchr(line, '(') - line));

    const std::string_view text(line);
    const auto declared = static_cast<std::int32_t>(std::count(text.begin(), text.end(), '/') - 1);
    if (declared < 1) {
        writeOutput("No types found for verb\b");
        shutdown("It went wrong\n");
    }
    noun.types = trackedAllocArray<std::int32_t>(declared, nullptr);
    // A name written twice on the line is one type: the count is of the
    // distinct names, so every entry is a valid index.
    std::int32_t found = 0;
    forEachTypeName(text, [&](std::string_view name, std::size_t) {
        noun.types[found++] = findType(types, name);
    });
    std::sort(noun.types, noun.types + found);
    noun.typeCount =
        static_cast<std::int32_t>(std::unique(noun.types, noun.types + found) - noun.types);
}

char* duplicateString(const char* text) { return copyPrefix(text, std::strlen(text)); }
