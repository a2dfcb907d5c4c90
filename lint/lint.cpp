#include "lint/lint.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

#include "base/tracked_memory.h"
#include "lint/keywords.h"
#include "lint/names.h"
#include "lint/vocabulary.h"
#include "poet/lines.h"
#include "poet/noun_line.h"
#include "poet/sections.h"
#include "poet/types.h"

namespace bardolex {

namespace {

// A prepared line: its index in the line table. Findings name lines by the
// number their author sees, which `numbers` keeps for each index.
using Index = std::int32_t;
constexpr Index kWholeFile = -1;

struct File {
    LineTable table;
    std::vector<std::int32_t> numbers;
    TypeList types;
    std::vector<std::string_view> names;  // by type index
    std::array<Section, 4> sections;
    bool complete = false;  // every keyword was found
    std::vector<Finding> findings;
    bool failed = false;
    Vocabulary vocabulary;  // what a load would hold, as far as it is known
};

std::string_view lineAt(const File& file, Index index) { return file.table.lines[index]; }

void warn(File& file, Index index, std::string message) {
    file.findings.push_back(Finding{index == kWholeFile ? 0 : file.numbers[index],
                                    Severity::Warning, std::move(message)});
}

// `bardolex` is the message with which bardolex stops at this problem.
void fail(File& file, Index index, std::string message, std::string_view bardolex) {
    file.failed = true;
    message += " (bardolex: \"";
    message += bardolex;
    message += "\")";
    file.findings.push_back(Finding{index == kWholeFile ? 0 : file.numbers[index], Severity::Error,
                                    std::move(message)});
}

std::string lineReference(const File& file, Index index) {
    return "line " + std::to_string(file.numbers[index]);
}

std::int32_t slashCount(std::string_view line) {
    return static_cast<std::int32_t>(std::count(line.begin(), line.end(), '/'));
}

// What the raw bytes do that preparation hides: a carriage return that ends
// no line, and a NUL that ends the text early.
void checkRawText(std::string_view text, std::vector<Finding>& findings) {
    std::int32_t line = 1;
    std::int32_t warnedLine = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\0') {
            if (text.find_first_not_of('\0', i) != text.npos) {
                findings.push_back(Finding{line, Severity::Warning,
                                           "a NUL byte ends the text here: nothing after it is "
                                           "read"});
            }
            return;
        }
        if (text[i] == '\n') ++line;
        if (text[i] != '\r') continue;
        std::size_t after = text.find_first_not_of('\r', i);
        if (after != text.npos && text[after] != '\n' && text[after] != '\0' &&
            warnedLine != line) {
            findings.push_back(Finding{line, Severity::Warning,
                                       "a carriage return without a line feed after it ends no "
                                       "line: what follows it is read as part of this line"});
            warnedLine = line;
        }
        i = (after == text.npos ? text.size() : after) - 1;
    }
}

// Keywords: missing ones, repeated ones, look-alikes, and keyword lines that
// fall inside the body of another section. Marks in `keywordLike` the lines
// warned about here, which need no other word about standing outside.
void checkKeywords(File& file, std::vector<bool>& keywordLike) {
    const Index count = file.table.count;
    for (std::size_t id = 0; id < kSectionInfo.size(); ++id) {
        file.sections[id] = locateSection(file.table, kSectionInfo[id].keywords);
    }
    std::vector<std::pair<const char*, Index>> lookAlikes;
    for (Index index = 0; index < count; ++index) {
        const std::string_view line = lineAt(file, index);
        if (const char* keyword = exactKeyword(line)) {
            const Index first = findLine(file.table, keyword);
            if (first != index) {
                keywordLike[index] = true;
                warn(file, index,
                     quote(keyword) + " already stands on " + lineReference(file, first) +
                         ", which counts; this one is an ordinary line");
            }
        } else if (const char* keyword = keywordLookAlike(line)) {
            keywordLike[index] = true;
            lookAlikes.emplace_back(keyword, index);
            warn(file, index,
                 "the line " + quote(line) + " is not the keyword " + quote(keyword) +
                     " but an ordinary line: a keyword stands alone on its line, in capitals, "
                     "from the first column");
        }
    }

    file.complete = true;
    for (std::size_t id = 0; id < kSectionInfo.size(); ++id) {
        const SectionInfo& info = kSectionInfo[id];
        const Section section = file.sections[id];
        for (const auto& [keyword, line, role] :
             {std::tuple{info.keywords.start, section.start, "starts"},
              std::tuple{info.keywords.end, section.end, "ends"}}) {
            if (line != count) continue;
            file.complete = false;
            std::string message = std::string("no line is exactly ") + quote(keyword) + ", which " +
                                  role + " the " + info.name + " section";
            for (const auto& [alike, index] : lookAlikes) {
                if (alike == keyword) {
                    message += "; " + lineReference(file, index) + " comes close";
                    break;
                }
            }
            fail(file, kWholeFile, message, std::string("Couldnt find ") + keyword);
        }
    }

    for (std::size_t outer = 0; outer < kSectionInfo.size(); ++outer) {
        const Section body = file.sections[outer];
        if (body.start == count || body.end == count || body.end < body.start) continue;
        for (std::size_t inner = 0; inner < kSectionInfo.size(); ++inner) {
            if (inner == outer) continue;
            for (const Index line : {file.sections[inner].start, file.sections[inner].end}) {
                if (line <= body.start || line >= body.end) continue;
                warn(file, line,
                     "the keyword line " + quote(lineAt(file, line)) + " lies inside the " +
                         kSectionInfo[outer].name + " section (lines " +
                         std::to_string(file.numbers[body.start]) + " to " +
                         std::to_string(file.numbers[body.end]) + "), which takes it as " +
                         kSectionInfo[outer].role + ": sections must not overlap");
            }
        }
    }
}

// Whether both keywords of the section were found.
bool found(const File& file, SectionId id) {
    const Section section = file.sections[id];
    return section.start != file.table.count && section.end != file.table.count;
}

std::string backwards(const File& file, SectionId id) {
    const SectionInfo& info = kSectionInfo[id];
    return quote(info.keywords.end) + " comes before " + quote(info.keywords.start) + " (" +
           lineReference(file, file.sections[id].start) + "), so the " + info.name +
           " section is empty";
}

// Whether the exclamations or nouns section has a body; says why not.
bool checkBody(File& file, SectionId id, const char* advice, const char* bardolex) {
    if (!found(file, id)) return false;
    const Section section = file.sections[id];
    if (section.end < section.start) {
        fail(file, section.end, backwards(file, id), bardolex);
        return false;
    }
    if (section.bodyLength() == 0) {
        fail(file, section.start,
             std::string("the ") + kSectionInfo[id].name + " section holds no line: " + advice,
             bardolex);
        return false;
    }
    return true;
}

std::string noMarkerProblem(std::string_view line, const char* kind) {
    std::string lower(line);
    for (char& c : lower) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    for (const GenderMarker& marker : kGenderMarkers) {
        const std::size_t at = lower.find(marker.marker);
        if (at != lower.npos) {
            return std::string("the ") + kind + " " + quote(line) +
                   " has no gender marker: " + quote(line.substr(at, marker.marker.size())) +
                   " is none, as markers are in lower case; write " + quote(marker.marker);
        }
    }
    return std::string("the ") + kind + " " + quote(line) +
           " has no gender marker: write one of (he), (she), (it), (they), (i), (we) right after "
           "its text";
}

// The checks of one noun line or quality line. Returns the noun when the
// loader would accept the line.
std::optional<VocabularyNoun> checkNounLine(File& file, Index index, const char* kind) {
    const std::string_view line = lineAt(file, index);
    const GenderMarker* marker = findGenderMarker(line);
    const std::int32_t declared = declaredTypeCount(line);
    if (marker == nullptr)
        fail(file, index, noMarkerProblem(line, kind), "Couldnt find genda of noun");
    if (declared < 1) {
        fail(file, index,
             std::string("the ") + kind + " " + quote(line) + " names no type: it holds " +
                 (declared < 0 ? "no \"/\"" : "a single \"/\"") +
                 "; give it a type tag such as \"/thing/\"",
             "No types found for verb");
    }
    if (marker == nullptr || declared < 1) return std::nullopt;

    std::vector<std::string_view> markers;
    for (const GenderMarker& each : kGenderMarkers) {
        for (std::size_t at = line.find(each.marker); at != line.npos;
             at = line.find(each.marker, at + 1)) {
            markers.push_back(each.marker);
        }
    }
    if (markers.size() > 1) {
        std::string all;
        for (const std::string_view each : markers) all += (all.empty() ? "" : ", ") + quote(each);
        warn(file, index,
             "the " + std::string(kind) + " holds several gender markers (" + all + "); " +
                 quote(marker->marker) +
                 " sets the gender, as the first found in the order (he), (she), (it), (they), "
                 "(i), (we)");
    }
    const std::size_t textEnd = line.find('(');
    const std::string_view text = line.substr(0, textEnd);
    const bool markerFirst = std::any_of(
        std::begin(kGenderMarkers), std::end(kGenderMarkers),
        [&](const GenderMarker& each) { return line.substr(textEnd).starts_with(each.marker); });
    if (!markerFirst) {
        warn(file, index,
             "a \"(\" comes before the gender marker " + quote(marker->marker) +
                 ", and the text ends at the first \"(\": it is " + quote(text) +
                 "; keep \"(\" out of the text");
    } else if (!text.empty() && (text.back() == ' ' || text.back() == '\t')) {
        warn(file, index,
             "the text " + quote(text) +
                 " ends with a blank, which shows in the poem: write the gender marker right after "
                 "the last word");
    }
    std::vector<std::string_view> seen;
    std::vector<std::string_view> repeated;
    forEachTypeName(line, [&](std::string_view name, std::size_t) {
        const auto contains = [&](const std::vector<std::string_view>& names) {
            return std::find(names.begin(), names.end(), name) != names.end();
        };
        if (!contains(seen)) {
            seen.push_back(name);
        } else if (!contains(repeated)) {
            repeated.push_back(name);
            warn(file, index,
                 "the type tag " + quote(name) +
                     " is written more than once on this line; it counts once");
        }
    });

    VocabularyNoun noun{index, std::string(text),
                        std::vector<std::int32_t>(static_cast<std::size_t>(declared))};
    noun.types.resize(
        static_cast<std::size_t>(matchNounTypes(line, file.types, noun.types.data())));
    return noun;
}

void checkNouns(File& file) {
    if (!checkBody(file, kNouns, "write at least one noun line, such as \"the rose(it) /thing/\"",
                   "No nouns found")) {
        return;
    }
    const Section section = file.sections[kNouns];
    for (Index index = section.start + 1; index < section.end; ++index) {
        if (auto noun = checkNounLine(file, index, "noun line")) {
            file.vocabulary.nouns.push_back(std::move(*noun));
        }
    }
}

bool looksLikeTemplate(std::string_view line) {
    for (const char* placeholder : {"*sub", "*obj", "*psub", "*pobj", "*ref"}) {
        if (line.find(placeholder) != line.npos) return true;
    }
    return false;
}

std::string headerProblem(std::string_view line) {
    const std::string header = "the verb header " + quote(line);
    if (looksLikeTemplate(line)) {
        return "the template " + quote(line) +
               " holds a \"/\", which makes it a verb header, and it names no subject or object "
               "type: take the \"/\" out";
    }
    const std::int32_t slashes = slashCount(line);
    if (slashes == 1) {
        return header +
               " holds a single \"/\", so it names no type: write the subject type and then the "
               "object type, as in \"/person/thing/\"";
    }
    const std::size_t first = line.find('/');
    if (first > 0) {
        const std::string_view before = line.substr(0, first);
        const bool blanks = before.find_first_not_of(" \t") == before.npos;
        std::string message = header + " begins with " +
                              (before == " " ? std::string("a space")
                               : blanks      ? std::string("blanks")
                                             : quote(before)) +
                              " before its first \"/\", so it names no subject type";
        if (slashCount(line.substr(first)) >= 3) message += "; write " + quote(line.substr(first));
        return message;
    }
    std::string message = header + " names only one type, " +
                          quote(line.substr(0, line.find('/', 1) + 1)) +
                          ": a verb header names the subject type and then the object type";
    if (line.find_last_of('/') + 1 < line.size()) {
        message += "; write " + quote(std::string(line) + "/");
    } else {
        message += ", as in \"/person/thing/\"";
    }
    return message;
}

void checkTemplate(File& file, Index index) {
    const std::string_view line = lineAt(file, index);
    const bool subject = namesSubject(line);
    const bool object = namesObject(line);
    if (subject && object) return;
    const std::string completed = std::string(subject ? "" : kSubjectFront) + std::string(line) +
                                  std::string(object ? "" : kObjectBack);
    std::string missing = !subject && !object ? "\"*sub\" nor \"*obj\""
                          : !subject          ? "\"*sub\""
                                              : "\"*obj\"";
    if (!subject && line.find("*psub") != line.npos) missing += " (\"*psub\" does not count)";
    if (!object && line.find("*pobj") != line.npos) missing += " (\"*pobj\" does not count)";
    warn(file, index,
         "the template " + quote(line) + " has no " + missing + ", so it is used as " +
             quote(completed) + ": write the placeholders where they belong");
}

std::optional<VerbHeader> checkVerbHeader(File& file, Index index) {
    const std::string_view line = lineAt(file, index);
    const VerbHeader header = readVerbHeader(line, file.types);
    if (header.subjectType < 0 || header.objectType < 0) {
        fail(file, index, headerProblem(line), "Corrupt verb data 2");
        return std::nullopt;
    }
    const std::int32_t names = slashCount(line) - 1;
    if (names != 2) {
        warn(file, index,
             "the verb header " + quote(line) + " holds " + std::to_string(names) +
                 " type names, not two: its subject type is " +
                 quote(file.names[static_cast<std::size_t>(header.subjectType)]) +
                 " and its object type " +
                 quote(file.names[static_cast<std::size_t>(header.objectType)]) +
                 "; write the two names alone, without a gap");
    }
    return header;
}

void checkVerbs(File& file) {
    if (!found(file, kVerbs)) return;
    const Section section = file.sections[kVerbs];
    const std::int32_t templates = countTemplates(file.table, section);
    if (templates == 0) {
        const char* bardolex = "There arent any verbs";
        if (section.end < section.start) {
            fail(file, section.end, backwards(file, kVerbs), bardolex);
        } else if (section.bodyLength() == 0) {
            fail(file, section.start,
                 "the verbs section holds no line: write a verb header such as "
                 "\"/person/thing/\" and a template such as \"*sub loves *obj\" under it",
                 bardolex);
        } else {
            fail(file, section.start,
                 "the verbs section holds verb headers only: write a template such as "
                 "\"*sub loves *obj\" under a header",
                 bardolex);
        }
        return;
    }
    const Index first = section.start + 1;
    if (!isVerbHeader(file.table.lines[first])) {
        fail(file, first,
             "the template " + quote(lineAt(file, first)) +
                 " comes before the first verb header: begin the verbs section with a header "
                 "such as \"/person/thing/\"",
             "corrupt verb data 1");
    }

    // The templates under a faulty header, or above the first, belong to no
    // verb that is known.
    VocabularyVerbs* group = nullptr;
    walkVerbBody(file.table, section, templates, [&](Index index) {
        if (!isVerbHeader(file.table.lines[index])) {
            checkTemplate(file, index);
            if (group != nullptr) ++group->templates;
        } else if (const std::optional<VerbHeader> header = checkVerbHeader(file, index)) {
            group = &file.vocabulary.verbs.emplace_back(VocabularyVerbs{index, *header, 0});
        } else {
            group = nullptr;
        }
    });
    for (Index index = first; index < section.end; ++index) {
        if (isVerbHeader(file.table.lines[index]) &&
            (index + 1 == section.end || isVerbHeader(file.table.lines[index + 1]))) {
            const std::string_view line = lineAt(file, index);
            warn(file, index,
                 looksLikeTemplate(line)
                     ? "the template " + quote(line) +
                           " holds a \"/\", which makes it a verb header: take the \"/\" out"
                     : "the verb header " + quote(line) +
                           " has no template under it, so it is not used");
        }
    }
}

std::string qualityHeaderProblem(const File& file, std::string_view line) {
    std::string message = "the quality header " + quote(line) + " is not exactly a type name";
    const std::string_view trimmed =
        line.substr(std::min(line.find_first_not_of(" \t"), line.size()));
    for (const std::string& fix : {"/" + std::string(trimmed) + "/", std::string(trimmed) + "/",
                                   "/" + std::string(trimmed), std::string(trimmed)}) {
        if (findType(file.types, fix) >= 0) return message + ": write " + quote(fix);
    }
    if (declaredTypeCount(line) >= 1) {
        return message +
               "; if it is meant as a quality line, it lacks its gender marker, such as \"(it)\"";
    }
    std::vector<std::string_view> names(file.names.rbegin(), file.names.rend());
    const std::ptrdiff_t nearest = nearestName(line, names, -1);
    if (nearest >= 0) message += "; the nearest type name is " + quote(names[nearest]);
    return message;
}

void checkQualities(File& file) {
    if (!found(file, kQualities)) return;
    const Section section = file.sections[kQualities];
    if (section.end < section.start) {
        warn(file, section.end, backwards(file, kQualities));
        return;
    }
    std::vector<Index> groupOfType(file.names.size(), -1);
    walkQualityBody(file.table, section, [&](Index header, Index end) {
        const std::string_view line = lineAt(file, header);
        std::int32_t type = -1;
        if (isQualityLine(file.table.lines[header])) {
            fail(file, header,
                 "the qualities section begins with the quality line " + quote(line) +
                     ": put a quality header such as \"/person/\" above it",
                 "Corrupt quality data");
        } else {
            type = findType(file.types, line);
            if (type < 0)
                fail(file, header, qualityHeaderProblem(file, line), "Failed to find type");
            if (end == header + 1) {
                fail(file, header,
                     "the quality header " + quote(line) +
                         " has no quality line under it: write at least one, or take the header "
                         "out",
                     "Couldnt allocate 0 bytes");
            }
        }
        VocabularyQualities group{header, type, {}, false};
        // A quality line where the header should be is still a quality line.
        const Index first = isQualityLine(file.table.lines[header]) ? header : header + 1;
        for (Index index = first; index < end; ++index) {
            if (auto quality = checkNounLine(file, index, "quality line")) {
                group.qualities.push_back(std::move(*quality));
            }
        }
        if (type >= 0) {
            Index& earlier = groupOfType[static_cast<std::size_t>(type)];
            if (earlier >= 0) {
                file.vocabulary.qualities[static_cast<std::size_t>(earlier)].replaced = true;
                warn(file, header,
                     "the type " + quote(line) + " already has qualities under " +
                         lineReference(
                             file,
                             file.vocabulary.qualities[static_cast<std::size_t>(earlier)].header) +
                         "; this group replaces them");
            }
            earlier = static_cast<Index>(file.vocabulary.qualities.size());
        }
        file.vocabulary.qualities.push_back(std::move(group));
    });
}

void checkOutsideLines(File& file, const std::vector<bool>& keywordLike) {
    if (!file.complete) return;
    std::vector<bool> inside(static_cast<std::size_t>(file.table.count), false);
    for (const Section section : file.sections) {
        inside[static_cast<std::size_t>(section.start)] = true;
        inside[static_cast<std::size_t>(section.end)] = true;
        for (Index index = section.start + 1; index < section.end; ++index) {
            inside[static_cast<std::size_t>(index)] = true;
        }
    }
    for (Index index = 0; index < file.table.count; ++index) {
        const auto at = static_cast<std::size_t>(index);
        if (inside[at] || keywordLike[at] || lineAt(file, index).empty()) continue;
        warn(file, index,
             "the line " + quote(lineAt(file, index)) +
                 " stands outside every section, so it is ignored; put \";\" in front of it to "
                 "make it a comment");
    }
}

void checkTypeNames(File& file) {
    const std::size_t count = file.names.size();
    std::vector<std::int32_t> occurrences(count, 0);
    std::vector<Index> where(count, 0);
    for (Index index = 0; index < file.table.count; ++index) {
        forEachTypeName(lineAt(file, index), [&](std::string_view name, std::size_t) {
            const auto type = static_cast<std::size_t>(findType(file.types, name));
            if (occurrences[type]++ == 0) where[type] = index;
        });
    }
    // Of equally near names, the one that comes first in the file is named.
    const std::vector<std::string_view> byAppearance(file.names.rbegin(), file.names.rend());
    const auto once =
        static_cast<std::size_t>(std::count(occurrences.begin(), occurrences.end(), 1));
    // Suggestions cost once x count distances; a file of many stray names
    // gets its warnings without them.
    const bool suggest = once * count <= 4'000'000;
    for (std::size_t type = 0; type < count; ++type) {
        if (occurrences[type] != 1) continue;
        const std::string_view name = file.names[type];
        if (name.find_first_not_of(" \t", 1) == name.size() - 1) {
            warn(file, where[type],
                 "the type name " + quote(name) +
                     " occurs only once in the file: it is the gap between two type tags written "
                     "with a blank between them; write the tags without the blank");
            continue;
        }
        std::string message =
            "the type name " + quote(name) + " occurs only once in the file, so it may be misspelt";
        const auto self = static_cast<std::ptrdiff_t>(count - 1 - type);
        const std::ptrdiff_t nearest =
            suggest ? nearestName(file.names[type], byAppearance, self) : -1;
        if (nearest >= 0) message += "; the nearest other name is " + quote(byAppearance[nearest]);
        warn(file, where[type], message);
    }
}

void checkFit(File& file) {
    for (const FitProblem& problem : findFitProblems(file.vocabulary, file.names.size())) {
        switch (problem.kind) {
            case FitProblem::UnusableVerbs: {
                const VocabularyVerbs& verbs = file.vocabulary.verbs[problem.item];
                const auto name = [&](std::int32_t type) {
                    return quote(file.names[static_cast<std::size_t>(type)]);
                };
                std::string what = problem.subject && problem.object
                                       ? "the subject type " + name(verbs.types.subjectType) +
                                             " nor the object type " + name(verbs.types.objectType)
                                   : problem.subject
                                       ? "the subject type " + name(verbs.types.subjectType)
                                       : "the object type " + name(verbs.types.objectType);
                warn(file, verbs.header,
                     "no noun or quality carries " + what + ", so the " +
                         (verbs.templates == 1 ? std::string("template")
                                               : std::to_string(verbs.templates) + " templates") +
                         " under this verb header can never be used");
                break;
            }
            case FitProblem::UnfitNoun:
                warn(file, file.vocabulary.nouns[problem.item].line,
                     "the noun " + quote(file.vocabulary.nouns[problem.item].text) +
                         " fits no verb, as subject or as object: no verb header names one of its "
                         "types, so it never shows in a poem");
                break;
            case FitProblem::UnfitQuality: {
                const VocabularyNoun& quality =
                    file.vocabulary.qualities[problem.item].qualities[problem.quality];
                warn(file, quality.line,
                     "the quality " + quote(quality.text) +
                         " fits no verb, as subject or as object: no verb header names one of its "
                         "types, so it never shows in a poem");
                break;
            }
            case FitProblem::UnownedQualities: {
                const VocabularyQualities& group = file.vocabulary.qualities[problem.item];
                warn(file, group.header,
                     "no noun carries the type " + quote(lineAt(file, group.header)) +
                         ", so the qualities under this header never show");
                break;
            }
            case FitProblem::NoPairFits:
                file.findings.push_back(Finding{
                    0, Severity::Warning,
                    "no verb fits any pair of nouns: no verb header has a subject type that some "
                    "noun carries and an object type that some noun carries, so no poem can be "
                    "written (bardolex: \"Couldnt find nouns to fit any verb\")"});
                break;
        }
    }
}

}  // namespace

std::vector<Finding> lintPoetText(std::string text) {
    File file;
    checkRawText(text, file.findings);
    file.table = prepareNumberedLines(text.data(), file.numbers);
    collectTypeNames(file.table, file.types);
    file.names.resize(static_cast<std::size_t>(file.types.count));
    for (const TypeListEntry* entry = file.types.head; entry != nullptr; entry = entry->next) {
        file.names[static_cast<std::size_t>(entry->index)] =
            std::string_view(entry->name, static_cast<std::size_t>(entry->length));
    }
    if (file.types.count == 0) {
        fail(file, kWholeFile,
             "the file holds no type name, such as \"/person/\", outside its comments",
             "Couldnt allocate 0 bytes");
    }

    std::vector<bool> keywordLike(static_cast<std::size_t>(file.table.count), false);
    checkKeywords(file, keywordLike);
    checkBody(file, kExclamations, "write at least one exclamation, such as \"O\"",
              "Dodgy exclamation data");
    checkNouns(file);
    checkVerbs(file);
    checkQualities(file);
    checkOutsideLines(file, keywordLike);
    checkTypeNames(file);
    if (!file.failed) checkFit(file);

    trackedFree(file.table.lines);
    releaseTypeNames(file.types);
    sortFindings(file.findings);
    return std::move(file.findings);
}

}  // namespace bardolex
