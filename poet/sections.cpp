#include "poet/sections.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <iterator>
#include <span>
#include <string_view>

#include "base/bytes.h"
#include "poet/messages.h"
#include "poet/noun_line.h"

namespace bardolex {

namespace {

// Tells `sources`, unless null, where a run of entries was read.
void tell(const EntrySources* sources, EntryKind kind, std::int32_t owner, std::int32_t first,
          std::int32_t count, std::int32_t line) {
    if (sources != nullptr) sources->entries(sources->context, kind, owner, first, count, line);
}

Status missing(const char* keyword) { return couldntLoad({messages::kCouldntFind, keyword, "\n"}); }

// Where each section's keywords are, in the order the loader reads them.
struct SectionLines {
    Section exclamations;
    Section nouns;
    Section verbs;
    Section qualities;
};

// One search for all eight keywords, among the lines that begin with "&"
// where discovery met them all.
SectionLines locateSections(LineTable table, const AmpersandLines& marked) {
    static constexpr const char* kKeywords[] = {
        kExclamationKeywords.start, kExclamationKeywords.end, kNounKeywords.start,
        kNounKeywords.end,          kVerbKeywords.start,      kVerbKeywords.end,
        kQualityKeywords.start,     kQualityKeywords.end,
    };
    std::int32_t found[std::size(kKeywords)];
    findLines(table, marked, kKeywords, found);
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
Status checkSection(LineTable table, Section section, SectionKeywords keywords) {
    if (section.start == table.count) return missing(keywords.start);
    if (section.end == table.count) return missing(keywords.end);
    return Status{};
}

Status readExclamations(BlockRegistry& blocks, LineTable table, Section section, Poet& poet,
                        const EntrySources* sources) {
    poet.exclamationCount = section.bodyLength();
    if (poet.exclamationCount <= 0) return couldntLoad({messages::kDodgyExclamations});
    if (Status status = trackedArray(blocks, poet.exclamationCount,
                                     messages::kNoRoomForExclamations, poet.exclamations);
        !status.ok()) {
        return status;
    }
    // No reader changes an exclamation's line, so the Poet keeps the line itself.
    std::copy_n(table.lines + section.start + 1, poet.exclamationCount, poet.exclamations);
    tell(sources, EntryKind::Exclamation, 0, 0, poet.exclamationCount, section.start + 1);
    return Status{};
}

// How noun and quality lines are read: their texts stay in place when
// nothing reads the lines again, and are copies otherwise.
struct NounLines {
    bool inPlace;
    const LineNames& names;
};

// Room for the types of the nouns or qualities on lines [first, end): where
// the lines are read in place, their types take the place of their numbers;
// where they are copies, one block holds the types of them all. Null when
// the lines hold no name.
Status roomForTypes(BlockRegistry& blocks, NounLines how, std::int32_t first, std::int32_t end,
                    std::int32_t*& room) {
    room = nullptr;
    if (how.inPlace || first >= end) return Status{};
    const std::int32_t count = how.names.starts[end] - how.names.starts[first];
    return count > 0 ? trackedArray(blocks, count, nullptr, room) : Status{};
}

Status readNouns(BlockRegistry& blocks, LineTable table, Section section, NounLines how,
                 const TypeList& types, Poet& poet, const EntrySources* sources) {
    poet.nounCount = section.bodyLength();
    if (poet.nounCount <= 0) return couldntLoad({messages::kNoNouns});
    if (Status status = trackedArray(blocks, poet.nounCount, messages::kNoRoomForNouns, poet.nouns);
        !status.ok()) {
        return status;
    }
    std::int32_t* room = nullptr;
    if (Status status = roomForTypes(blocks, how, section.start + 1, section.end, room);
        !status.ok()) {
        return status;
    }
    if (Status status = parseNounLines(blocks, table, section.start + 1, poet.nounCount, how.names,
                                       how.inPlace, room, poet.nouns, types);
        !status.ok()) {
        return status;
    }
    tell(sources, EntryKind::Noun, 0, 0, poet.nounCount, section.start + 1);
    return Status{};
}

// `readVerbHeader` from the numbers of the names that discovery met on the
// header `line`, in order: only the first name can begin at its first byte.
VerbHeader headerOfNames(const char* line, std::span<const std::int32_t> numbers,
                         const TypeList& types) {
    VerbHeader header;
    std::size_t first = 0;
    if (line[0] == '/' && !numbers.empty()) {
        header.subjectType = typeIndexOf(types, numbers[0]);
        first = 1;
    }
    for (const std::int32_t number : numbers.subspan(first)) {
        header.objectType = std::max(header.objectType, typeIndexOf(types, number));
    }
    return header;
}

Status checkVerbHeader(const char* line, std::span<const std::int32_t> numbers,
                       const TypeList& types, const Poet& poet, VerbHeader& header) {
    header = headerOfNames(line, numbers, types);
    if (header.subjectType >= 0 && header.objectType >= 0) return Status{};
    if (header.subjectType >= 0) {
        return couldntLoad({messages::kHeaderSubject, poet.types[header.subjectType].name, "\n",
                            messages::kBadVerbHeader});
    }
    if (header.objectType >= 0) {
        return couldntLoad({messages::kHeaderObject, poet.types[header.objectType].name, "\n",
                            messages::kBadVerbHeader});
    }
    return couldntLoad({messages::kBadVerbHeader});
}

// What completion needs of a template: the placeholders it holds and its
// length.
struct TemplateShape {
    bool subject;
    bool object;
    std::size_t length;
};

// A template always names its subject and its object: the missing ones are
// put at its front and at its end. The template's line stays as it was.
Status completeTemplate(BlockRegistry& blocks, Verb& verb, TemplateShape shape) {
    if (shape.subject && shape.object) return Status{};
    const std::string_view front = shape.subject ? "" : kSubjectFront;
    const std::string_view middle(verb.text, shape.length);
    const std::string_view back = shape.object ? "" : kObjectBack;
    const std::size_t length = front.size() + middle.size() + back.size();
    char* text = nullptr;
    if (Status status = trackedArray(blocks, static_cast<std::int64_t>(length) + 1,
                                     messages::kNoRoomToComplete, text);
        !status.ok()) {
        return status;
    }
    // Templates are short: pieces copied inline, where a call to memmove
    // for each costs more than most of them.
    char* out = copyPiece(text, front.data(), front.size());
    out = copyPiece(out, middle.data(), middle.size());
    *copyPiece(out, back.data(), back.size()) = '\0';
    verb.text = text;
    return Status{};
}

// Completes every template, in order. The templates are lines of the verbs
// body, in the order of their lines, with the headers between them: one
// walk of 64 bytes a step takes the "*" and the NULs of them all in order,
// where a walk of each template looks at most bytes twice and measures it
// again. Every byte before `readable` may be read.
Status completeTemplates(BlockRegistry& blocks, Poet& poet, const char* readable) {
    if (poet.verbCount == 0) return Status{};
    Verb* verb = poet.verbs;
    Verb* const last = poet.verbs + poet.verbCount - 1;
    const char* line = verb->text;  // the line being walked, a template or a header
    TemplateShape shape{false, false, 0};
    for (const char* at = line;; at += 64) {
        std::uint64_t events =
            stepEitherMask(at, static_cast<std::size_t>(readable - at), '*', '\0');
        for (; events != 0; events &= events - 1) {
            const char* const where = at + lowestSet(events);
            if (*where == '*') {
                // A "*" with fewer than three bytes after it meets the NUL
                // before a match, so the bytes compared are always the line's.
                shape.subject =
                    shape.subject || (where[1] == 's' && where[2] == 'u' && where[3] == 'b');
                shape.object =
                    shape.object || (where[1] == 'o' && where[2] == 'b' && where[3] == 'j');
                continue;
            }
            if (line == verb->text) {
                shape.length = static_cast<std::size_t>(where - line);
                // The completed text is a block of its own; the walk goes on
                // over the line.
                if (Status status = completeTemplate(blocks, *verb, shape); !status.ok()) {
                    return status;
                }
                if (verb == last) return Status{};
                ++verb;
            }
            line = where + 1;
            shape = TemplateShape{false, false, 0};
        }
    }
}

Status readVerbs(BlockRegistry& blocks, LineTable table, Section section, const TypeList& types,
                 const LineNames& names, Poet& poet, const EntrySources* sources) {
    poet.verbCount = countTemplates(table, &names, section);
    if (poet.verbCount == 0) return couldntLoad({messages::kNoVerbs});
    if (Status status = trackedArray(blocks, poet.verbCount, messages::kNoRoomForVerbs, poet.verbs);
        !status.ok()) {
        return status;
    }
    if (!isVerbHeaderAt(table, &names, section.start + 1)) {
        return couldntLoad({messages::kTemplateBeforeHeader});
    }

    VerbHeader header;
    std::int32_t made = 0;
    // The templates under one header, on the lines after it, are told as a run.
    std::int32_t headerLine = -1;
    std::int32_t runStart = 0;
    const auto tellRun = [&] {
        if (made == runStart) return;
        tell(sources, EntryKind::Template, 0, runStart, made - runStart, headerLine + 1);
    };
    Status failed;
    walkVerbBody(table, &names, section, poet.verbCount, [&](std::int32_t index, bool isHeader) {
        const char* line = table.lines[index];
        if (!failed.ok()) return;
        if (!isHeader) {
            poet.verbs[made++] = Verb{line, header.subjectType, header.objectType};
        } else if (Status status =
                       checkVerbHeader(line, namesOn(names, index), types, poet, header);
                   !status.ok()) {
            failed = status;
        } else {
            tellRun();
            headerLine = index;
            runStart = made;
        }
    });
    if (!failed.ok()) return failed;
    tellRun();
    return completeTemplates(blocks, poet, readableBeforeLast(table));
}

// The type whose name is all of line `index`, or -1 for none. A name ends
// with a slash and begins with the one before it, so only a line of one name
// from its first byte can be a name; discovery met it, and its number is
// the type's. Out of line: inline, it takes registers from the walks beside it.
[[gnu::noinline]] std::int32_t typeOfLine(LineTable table, const LineNames& names,
                                          const TypeList& types, std::int32_t index) {
    const char* const line = table.lines[index];
    if (nameCountOn(names, index) != 1 || line[0] != '/') return -1;
    const std::int32_t number = namesOn(names, index)[0];
    return line[types.entries[number - 1].length] == '\0' ? typeIndexOf(types, number) : -1;
}

Status readQualities(BlockRegistry& blocks, LineTable table, Section section, NounLines how,
                     const TypeList& types, Poet& poet, const EntrySources* sources) {
    Status failed;
    walkQualityBody(table, section, [&](std::int32_t line, std::int32_t end) {
        if (!failed.ok()) return;
        const char* header = table.lines[line];
        if (isQualityLine(header)) {
            failed = couldntLoad({messages::kBadQualityHeader});
            return;
        }
        const std::int32_t type = typeOfLine(table, how.names, types, line);
        if (type < 0) {
            failed = couldntLoad({messages::kUnknownQualityType});
            return;
        }
        // A later header for the same type replaces the earlier group.
        tell(sources, EntryKind::QualityHeader, type, 0, 1, line);
        NounType& owner = poet.types[type];
        owner.qualityCount = end - line - 1;
        if (Status status = trackedArray(blocks, owner.qualityCount, nullptr, owner.qualities);
            !status.ok()) {
            failed = status;
            return;
        }
        std::int32_t* room = nullptr;
        if (Status status = roomForTypes(blocks, how, line + 1, end, room); !status.ok()) {
            failed = status;
            return;
        }
        if (Status status = parseNounLines(blocks, table, line + 1, owner.qualityCount, how.names,
                                           how.inPlace, room, owner.qualities, types);
            !status.ok()) {
            failed = status;
            return;
        }
        tell(sources, EntryKind::Quality, type, 0, owner.qualityCount, line + 1);
    });
    return failed;
}

}  // namespace

Section locateSection(LineTable table, SectionKeywords keywords) {
    return Section{findLine(table, keywords.start), findLine(table, keywords.end)};
}

std::int32_t countTemplates(LineTable table, const LineNames* names, Section section) {
    std::int32_t templates = 0;
    if (namesTellHeaders(names)) {
        // A line without a name is a template: one pass over where each
        // line's names start, which the compiler takes several at a time.
        for (std::int32_t index = section.start + 1; index < section.end; ++index) {
            templates += nameCountOn(*names, index) == 0;
        }
        return templates;
    }
    for (std::int32_t index = section.start + 1; index < section.end; ++index) {
        templates += !isVerbHeader(table.lines[index]);
    }
    return templates;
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

Status couldntLoad(std::initializer_list<std::string_view> pieces) {
    return withPiece(failure(pieces), messages::kCouldntLoadPoet);
}

Status parseSections(BlockRegistry& blocks, LineTable table, const TypeList& types,
                     const LineNames& names, Poet& poet, const EntrySources* sources) {
    // Each section's keywords are checked just before it is read, so the
    // first problem in reading order is the one reported.
    const SectionLines found = locateSections(table, names.ampersands);
    const NounLines how{nounLinesReadOnce(found), names};
    if (Status status = checkSection(table, found.exclamations, kExclamationKeywords);
        !status.ok()) {
        return status;
    }
    if (Status status = readExclamations(blocks, table, found.exclamations, poet, sources);
        !status.ok()) {
        return status;
    }
    if (Status status = checkSection(table, found.nouns, kNounKeywords); !status.ok()) {
        return status;
    }
    if (Status status = readNouns(blocks, table, found.nouns, how, types, poet, sources);
        !status.ok()) {
        return status;
    }
    if (Status status = checkSection(table, found.verbs, kVerbKeywords); !status.ok()) {
        return status;
    }
    if (Status status = readVerbs(blocks, table, found.verbs, types, names, poet, sources);
        !status.ok()) {
        return status;
    }
    if (Status status = checkSection(table, found.qualities, kQualityKeywords); !status.ok()) {
        return status;
    }
    return readQualities(blocks, table, found.qualities, how, types, poet, sources);
}

}  // namespace bardolex
