#include "poet/sections.h"

#include <algorithm>
#include <cstring>
#include <string_view>

#include "driver/output.h"
#include "driver/tracked_memory.h"
#include "poet/load_failure.h"
#include "poet/noun_line.h"

namespace {

bool contains(const char* line, char c) { return std::strchr(line, c) != nullptr; }

struct Section {
    std::int32_t start;  // the keyword lines; the body lies strictly between
    std::int32_t end;
    std::int32_t bodyLength() const { return end - start - 1; }
};

Section findSection(LineTable table, const char* startKeyword, const char* endKeyword) {
    const auto find = [&](const char* keyword) {
        const std::int32_t line = findLine(table, keyword);
        if (line == table.count) {
            writeOutput("Couldnt find ");
            writeOutput(keyword);
            failLoad("\n");
        }
        return line;
    };
    const std::int32_t start = find(startKeyword);
    return Section{start, find(endKeyword)};
}

void readExclamations(LineTable table, Poet& poet) {
    const Section section = findSection(table, "&EXCLAMATIONS", "&ENDEXCLAMATIONS");
    poet.exclamationCount = section.bodyLength();
    if (poet.exclamationCount <= 0) failLoad("Dodgy exclamation data\n");
    poet.exclamations = trackedAllocArray<char*>(
        poet.exclamationCount, "Trouble allocating memory for exclamation data\n");
    for (std::int32_t i = 0; i < poet.exclamationCount; ++i) {
        const char* line = table.lines[section.start + 1 + i];
        const auto size = static_cast<std::int32_t>(std::strlen(line) + 1);
        poet.exclamations[i] = static_cast<char*>(
            trackedAlloc(size, "Couldnt allocate memory for exclamation data\n"));
        std::memcpy(poet.exclamations[i], line, static_cast<std::size_t>(size));
    }
}

void readNouns(LineTable table, const TypeList& types, Poet& poet) {
    const Section section = findSection(table, "&NOUNS", "&ENDNOUNS");
    poet.nounCount = section.bodyLength();
    if (poet.nounCount <= 0) failLoad("No nouns found\n");
    poet.nouns = trackedAllocArray<Noun>(poet.nounCount, "Ran out of memory\n");
    for (std::int32_t i = 0; i < poet.nounCount; ++i) {
        parseNounLine(table.lines[section.start + 1 + i], poet.nouns[i], types);
    }
}

struct VerbHeader {
    std::int32_t subjectType = -1;
    std::int32_t objectType = -1;
};

// The subject is the name that begins the header; the object is the
// highest-indexed name that occurs after its first byte, which may be the
// subject's name again (/man/man/).
VerbHeader readVerbHeader(const char* line, const TypeList& types, const Poet& poet) {
    VerbHeader header;
    forEachTypeName(line, [&](std::string_view name, std::size_t position) {
        const std::int32_t type = findType(types, name);
        if (position == 0) {
            header.subjectType = type;
        } else {
            header.objectType = std::max(header.objectType, type);
        }
    });
    if (header.subjectType < 0 || header.objectType < 0) {
        if (header.subjectType >= 0) {
            writeOutput("Subject = ");
            writeOutput(poet.types[header.subjectType].name);
            writeOutput("\n");
        }
        if (header.objectType >= 0) {
            writeOutput("Object = ");
            writeOutput(poet.types[header.objectType].name);
            writeOutput("\n");
        }
        failLoad("Corrupt verb data 2\n");
    }
    return header;
}

// A template always names its subject and its object: the missing ones are
// put at its front and at its end.
void completeTemplate(Verb& verb) {
    const bool hasSubject = std::strstr(verb.text, "*sub") != nullptr;
    const bool hasObject = std::strstr(verb.text, "*obj") != nullptr;
    if (hasSubject && hasObject) return;
    const std::string_view front = hasSubject ? "" : "*sub ";
    const std::string_view middle = verb.text;
    const std::string_view back = hasObject ? "" : " *obj";
    const std::size_t length = front.size() + middle.size() + back.size();
    auto* text =
        static_cast<char*>(trackedAlloc(static_cast<std::int32_t>(length + 1), "Low memory\n"));
    char* out = std::copy(front.begin(), front.end(), text);
    out = std::copy(middle.begin(), middle.end(), out);
    *std::copy(back.begin(), back.end(), out) = '\0';
    trackedFree(verb.text);
    verb.text = text;
}

void readVerbs(LineTable table, const TypeList& types, Poet& poet) {
    const Section section = findSection(table, "&VERBS", "&ENDVERBS");
    const std::int32_t first = section.start + 1;
    poet.verbCount = static_cast<std::int32_t>(
        std::count_if(table.lines + first, table.lines + std::max(first, section.end),
                      [](const char* line) { return !contains(line, '/'); }));
    if (poet.verbCount == 0) failLoad("There arent any verbs\n");
    poet.verbs =
        trackedAllocArray<Verb>(poet.verbCount, "Ran out of space allocating memory for verbs\n");

    // Only the first body line can be a template here: after that the walk
    // stops at a header only, and ends with the last template.
    std::int32_t made = 0;
    for (std::int32_t line = first; made < poet.verbCount;) {
        if (!contains(table.lines[line], '/')) failLoad("corrupt verb data 1\n");
        const VerbHeader header = readVerbHeader(table.lines[line], types, poet);
        for (++line; made < poet.verbCount && !contains(table.lines[line], '/'); ++line) {
            poet.verbs[made++] =
                Verb{duplicateString(table.lines[line]), header.subjectType, header.objectType};
        }
    }
    for (std::int32_t i = 0; i < poet.verbCount; ++i) completeTemplate(poet.verbs[i]);
}

void readQualities(LineTable table, const TypeList& types, Poet& poet) {
    const Section section = findSection(table, "&QUALITIES", "&ENDQUALITIES");
    for (std::int32_t line = section.start + 1; line < section.end;) {
        const char* header = table.lines[line];
        if (contains(header, '(')) failLoad("Corrupt quality data\n");
        const std::int32_t type = findType(types, header);
        if (type < 0) failLoad("Failed to find type\n");
        std::int32_t last = line + 1;
        while (last < section.end && contains(table.lines[last], '(')) ++last;

        // A later header for the same type replaces the earlier group.
        NounType& owner = poet.types[type];
        owner.qualityCount = last - line - 1;
        owner.qualities = trackedAllocArray<Noun>(owner.qualityCount, nullptr);
        for (std::int32_t i = 0; i < owner.qualityCount; ++i) {
            parseNounLine(table.lines[line + 1 + i], owner.qualities[i], types);
        }
        line = last;
    }
}

}  // namespace

void parseSections(LineTable table, const TypeList& types, Poet& poet) {
    readExclamations(table, poet);
    readNouns(table, types, poet);
    readVerbs(table, types, poet);
    readQualities(table, types, poet);
}
