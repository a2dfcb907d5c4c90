// The four sections of a poet file: exclamations, nouns, verbs (with their
// headers and template completion) and qualities, and the rules by which
// their keyword lines, verb bodies and quality groups are found.
#pragma once

#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <string_view>

#include "base/status.h"
#include "base/tracked_memory.h"
#include "poet/lines.h"
#include "poet/model.h"
#include "poet/types.h"

namespace bardolex {

struct SectionKeywords {
    const char* start;
    const char* end;
};

// In the order the loader reads the sections, whatever their order in the file.
inline constexpr SectionKeywords kExclamationKeywords = {"&EXCLAMATIONS", "&ENDEXCLAMATIONS"};
inline constexpr SectionKeywords kNounKeywords = {"&NOUNS", "&ENDNOUNS"};
inline constexpr SectionKeywords kVerbKeywords = {"&VERBS", "&ENDVERBS"};
inline constexpr SectionKeywords kQualityKeywords = {"&QUALITIES", "&ENDQUALITIES"};

struct Section {
    std::int32_t start;  // the keyword lines; the body lies strictly between
    std::int32_t end;
    std::int32_t bodyLength() const { return end - start - 1; }
};

// The first line equal to each keyword; the line count for one that no line
// equals.
Section locateSection(LineTable table, SectionKeywords keywords);

// In the verbs body, a line with a "/" is a header and the others are
// templates; in the qualities body, a line with a "(" is a quality line and
// the others are headers.
inline bool isVerbHeader(const char* line) { return std::strchr(line, '/') != nullptr; }
inline bool isQualityLine(const char* line) { return std::strchr(line, '(') != nullptr; }

// Whether discovery's `names` (if given) tell each line's `isVerbHeader`:
// while no line holds a single "/", a line holds a "/" exactly when it holds
// a name, and its names tell it without a search of the line.
inline bool namesTellHeaders(const LineNames* names) {
    return names != nullptr && names->loneSlashLines == 0;
}

// `isVerbHeader` of line `index` of `table`, from `names` where they tell it.
inline bool isVerbHeaderAt(LineTable table, const LineNames* names, std::int32_t index) {
    if (namesTellHeaders(names)) return nameCountOn(*names, index) != 0;
    return isVerbHeader(table.lines[index]);
}

// The number of templates in the verbs body; 0 when it ends before it starts.
// `names`, if not null, are discovery's for `table`, as for `isVerbHeaderAt`.
std::int32_t countTemplates(LineTable table, const LineNames* names, Section section);

// Calls line(index, header) for every body line that the loader reads, in
// order: from the first body line to the last template, so that a header
// after the last template is never read. `header` is `isVerbHeaderAt` of
// the line. `templates` is `countTemplates` of the section.
template <typename Line>
void walkVerbBody(LineTable table, const LineNames* names, Section section, std::int32_t templates,
                  Line line) {
    // A copy, which the stores of `line` cannot change for the compiler.
    const LineNames known = names != nullptr ? *names : LineNames{};
    std::int32_t made = 0;
    for (std::int32_t index = section.start + 1; made < templates; ++index) {
        const bool header = isVerbHeaderAt(table, names != nullptr ? &known : nullptr, index);
        if (!header) ++made;
        line(index, header);
    }
}

// -1 for a type that the header does not name.
struct VerbHeader {
    std::int32_t subjectType = -1;
    std::int32_t objectType = -1;
};

// The subject is the name that begins the header; the object is the
// highest-indexed name that occurs after its first byte, which may be the
// subject's name again (/man/man/). Every name on the line must be in `types`.
VerbHeader readVerbHeader(std::string_view line, const TypeList& types);

// What template completion adds to a template that lacks a placeholder.
inline constexpr std::string_view kSubjectFront = "*sub ";
inline constexpr std::string_view kObjectBack = " *obj";
inline bool namesSubject(std::string_view text) { return text.find("*sub") != text.npos; }
inline bool namesObject(std::string_view text) { return text.find("*obj") != text.npos; }

// Calls group(header, end) for every quality header of the body, in order:
// `end` is the line after its quality lines, which run from header + 1 up to
// the first line without a "(" or the end of the body.
template <typename Group>
void walkQualityBody(LineTable table, Section section, Group group) {
    for (std::int32_t header = section.start + 1; header < section.end;) {
        std::int32_t end = header + 1;
        while (end < section.end && isQualityLine(table.lines[end])) ++end;
        group(header, end);
        header = end;
    }
}

// Where each entry of a Poet was read, for a caller that explains poems:
// told as the sections are read, a run of entries of one kind at a time:
// entries `first` to `first + count - 1` among the Poet's entries of that
// kind (for qualities, among those of the type `owner`) stand on the lines
// of the table from `line` on, one each. A run of templates is all the
// templates under one header, which stands on the line before the run. A
// later quality header for the same type tells the new group over the old one.
enum class EntryKind : std::uint8_t { Exclamation, Noun, Template, QualityHeader, Quality };
struct EntrySources {
    void (*entries)(void* context, EntryKind kind, std::int32_t owner, std::int32_t first,
                    std::int32_t count, std::int32_t line);
    void* context;
};

// A failure of the file's format: `pieces`, then "Couldnt load poet\n".
Status couldntLoad(std::initializer_list<std::string_view> pieces);

// Fills the Poet's exclamations, nouns, verbs and qualities from `table`,
// reading the sections in that order whatever their order in the file, with
// the names of the nouns and qualities taken from `names`, which discovery
// filled for `table`. Where a line is read once, its numbers become its
// noun's types in place, so `names.found` must live as long as the Poet.
// Every block is one of `blocks`. The first problem in reading order is the
// failure returned. `sources`, unless null, learns where each entry was read.
Status parseSections(BlockRegistry& blocks, LineTable table, const TypeList& types,
                     const LineNames& names, Poet& poet, const EntrySources* sources = nullptr);

}  // namespace bardolex
