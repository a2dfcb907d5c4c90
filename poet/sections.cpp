#include "poet/sections.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <string_view>

#include "base/output.h"
#include "base/tracked_memory.h"
#include "poet/load_failure.h"
#include "poet/messages.h"
#include "poet/noun_line.h"

namespace bardolex {

namespace {

[[noreturn]] void failMissing(const char* keyword) {
    writeOutput(messages::kCouldntFind);
    writeOutput(keyword);
    failLoad("\n");
}

// Where each section's keywords are, in the order the loader reads them.
struct SectionLines {
    Section exclamations;
    Section nouns;
    Section verbs;
    Section qualities;
};

// One walk over the table for all eight keywords.
SectionLines locateSections(LineTable table) {
    static constexpr const char* kKeywords[] = {
        kExclamationKeywords.start, kExclamationKeywords.end, kNounKeywords.start,
        kNounKeywords.end,          kVerbKeywords.start,      kVerbKeywords.end,
        kQualityKeywords.start,     kQualityKeywords.end,
    };
    std::int32_t found[std::size(kKeywords)];
    findLines(table, kKeywords, found);
    return SectionLines{
        {found[0], found[1]}, {found[2], found[3]}, {found[4], found[5]}, {found[6], found[7]}};
}

bool shareLines(Section a, Section b) {
    return std::max(a.start, b.start) + 1 < std::min(a.end, b.end);
}

// Whether no line of the nouns or the qualities is read by another section,
// or by both of them: only then may their lines be cut to their texts in
// place. Sections can enclose one another, and one that is missing reads
// nothing before the load fails.
bool nounLinesReadOnce(const SectionLines& found) {
    return !shareLines(found.nouns, found.exclamations) && !shareLines(found.nouns, found.verbs) &&
           !shareLines(found.nouns, found.qualities) &&
           !shareLines(found.qualities, found.exclamations) &&
           !shareLines(found.qualities, found.verbs);
}

// The start keyword is tested before the end keyword.
Section checkSection(LineTable table, Section section, SectionKeywords keywords) {
    if (section.start == table.count) failMissing(keywords.start);
    if (section.end == table.count) failMissing(keywords.end);
    return section;
}

void readExclamations(LineTable table, Section section, Poet& poet) {
    poet.exclamationCount = section.bodyLength();
    if (poet.exclamationCount <= 0) failLoad(messages::kDodgyExclamations);
    poet.exclamations =
        trackedAllocArray<char*>(poet.exclamationCount, messages::kNoRoomForExclamations);
    // No reader changes an exclamation's line, so the Poet keeps the line itself.
    std::copy_n(table.lines + section.start + 1, poet.exclamationCount, poet.exclamations);
}

// How noun and quality lines are read: their texts stay in place when
// nothing reads the lines again, and are copies otherwise.
struct NounLines {
    bool inPlace;
    const LineNames& names;  // no starts: each name is looked up
};

// Room for the types of the nouns or qualities on lines [first, end) that are
// copies: one block for them all where discovery kept their names, as many as
// the lines hold. Null where none does, where each line takes a block of its
// own, or where the lines are read in place: a line's types then take the
// place of its numbers.
std::int32_t* roomForTypes(NounLines how, std::int32_t first, std::int32_t end) {
    if (how.inPlace || how.names.starts == nullptr || first >= end) return nullptr;
    const std::int32_t count = how.names.starts[end] - how.names.starts[first];
    return count > 0 ? trackedAllocArray<std::int32_t>(count, nullptr) : nullptr;
}

// Reads the noun or quality line `index`; `room` (from `roomForTypes`) moves
// past its types.
void readNounLine(LineTable table, std::int32_t index, NounLines how, std::int32_t*& room,
                  Noun& noun, const TypeList& types) {
    const bool inPlace = how.inPlace;
    if (how.names.starts != nullptr) {
        std::int32_t* first = how.names.found + how.names.starts[index];
        std::int32_t* last = how.names.found + how.names.starts[index + 1];
        parseFoundNounLine(table.lines[index], lineLength(table, index), inPlace,
                           std::span(first, last), inPlace ? first : room, noun, types);
        if (!inPlace) room += last - first;
    } else if (inPlace) {
        parseNounLineInPlace(table.lines[index], lineLength(table, index), noun, types);
    } else {
        parseNounLine(table.lines[index], noun, types);
    }
}

void readNouns(LineTable table, Section section, NounLines how, const TypeList& types, Poet& poet) {
    poet.nounCount = section.bodyLength();
    if (poet.nounCount <= 0) failLoad(messages::kNoNouns);
    poet.nouns = trackedAllocArray<Noun>(poet.nounCount, messages::kNoRoomForNouns);
    std::int32_t* room = roomForTypes(how, section.start + 1, section.end);
    for (std::int32_t i = 0; i < poet.nounCount; ++i) {
        readNounLine(table, section.start + 1 + i, how, room, poet.nouns[i], types);
    }
}

VerbHeader checkedVerbHeader(const char* line, const TypeList& types, const Poet& poet) {
    const VerbHeader header = readVerbHeader(line, types);
    if (header.subjectType < 0 || header.objectType < 0) {
        if (header.subjectType >= 0) {
            writeOutput(messages::kHeaderSubject);
            writeOutput(poet.types[header.subjectType].name);
            writeOutput("\n");
        }
        if (header.objectType >= 0) {
            writeOutput(messages::kHeaderObject);
            writeOutput(poet.types[header.objectType].name);
            writeOutput("\n");
        }
        failLoad(messages::kBadVerbHeader);
    }
    return header;
}

// A template always names its subject and its object: the missing ones are
// put at its front and at its end. The template's line stays as it was.
void completeTemplate(Verb& verb) {
    const bool hasSubject = namesSubject(verb.text);
    const bool hasObject = namesObject(verb.text);
    if (hasSubject && hasObject) return;
    const std::string_view front = hasSubject ? "" : kSubjectFront;
    const std::string_view middle = verb.text;
    const std::string_view back = hasObject ? "" : kObjectBack;
    const std::size_t length = front.size() + middle.size() + back.size();
    auto* text = static_cast<char*>(
        trackedAlloc(static_cast<std::int32_t>(length + 1), messages::kNoRoomToComplete));
    char* out = std::copy(front.begin(), front.end(), text);
    out = std::copy(middle.begin(), middle.end(), out);
    *std::copy(back.begin(), back.end(), out) = '\0';
    verb.text = text;
}

void readVerbs(LineTable table, Section section, const TypeList& types, Poet& poet) {
    poet.verbCount = countTemplates(table, section);
    if (poet.verbCount == 0) failLoad(messages::kNoVerbs);
    poet.verbs = trackedAllocArray<Verb>(poet.verbCount, messages::kNoRoomForVerbs);
    if (!isVerbHeader(table.lines[section.start + 1])) failLoad(messages::kTemplateBeforeHeader);

    VerbHeader header;
    std::int32_t made = 0;
    walkVerbBody(table, section, poet.verbCount, [&](std::int32_t index) {
        const char* line = table.lines[index];
        if (isVerbHeader(line)) {
            header = checkedVerbHeader(line, types, poet);
        } else {
            poet.verbs[made++] = Verb{table.lines[index], header.subjectType, header.objectType};
        }
    });
    for (std::int32_t i = 0; i < poet.verbCount; ++i) completeTemplate(poet.verbs[i]);
}

void readQualities(LineTable table, Section section, NounLines how, const TypeList& types,
                   Poet& poet) {
    walkQualityBody(table, section, [&](std::int32_t line, std::int32_t end) {
        const char* header = table.lines[line];
        if (isQualityLine(header)) failLoad(messages::kBadQualityHeader);
        const std::int32_t type = findType(types, header);
        if (type < 0) failLoad(messages::kUnknownQualityType);

        // A later header for the same type replaces the earlier group.
        NounType& owner = poet.types[type];
        owner.qualityCount = end - line - 1;
        owner.qualities = trackedAllocArray<Noun>(owner.qualityCount, nullptr);
        std::int32_t* room = roomForTypes(how, line + 1, end);
        for (std::int32_t i = 0; i < owner.qualityCount; ++i) {
            readNounLine(table, line + 1 + i, how, room, owner.qualities[i], types);
        }
    });
}

}  // namespace

Section locateSection(LineTable table, SectionKeywords keywords) {
    return Section{findLine(table, keywords.start), findLine(table, keywords.end)};
}

std::int32_t countTemplates(LineTable table, Section section) {
    const std::int32_t first = section.start + 1;
    return static_cast<std::int32_t>(
        std::count_if(table.lines + first, table.lines + std::max(first, section.end),
                      [](const char* line) { return !isVerbHeader(line); }));
}

VerbHeader readVerbHeader(std::string_view line, const TypeList& types) {
    VerbHeader header;
    forEachTypeName(line, [&](std::string_view name, std::size_t position) {
        const std::int32_t type = findType(types, name);
        if (position == 0) {
            header.subjectType = type;
        } else {
            header.objectType = std::max(header.objectType, type);
        }
    });
    return header;
}

void parseSections(LineTable table, const TypeList& types, Poet& poet) {
    parseSections(table, types, LineNames{}, poet);
}

void parseSections(LineTable table, const TypeList& types, const LineNames& names, Poet& poet) {
    // Each section's keywords are checked just before it is read, so the
    // first problem in reading order is the one reported.
    const SectionLines found = locateSections(table);
    const NounLines how{nounLinesReadOnce(found), names};
    readExclamations(table, checkSection(table, found.exclamations, kExclamationKeywords), poet);
    readNouns(table, checkSection(table, found.nouns, kNounKeywords), how, types, poet);
    readVerbs(table, checkSection(table, found.verbs, kVerbKeywords), types, poet);
    readQualities(table, checkSection(table, found.qualities, kQualityKeywords), how, types, poet);
}

}  // namespace bardolex
