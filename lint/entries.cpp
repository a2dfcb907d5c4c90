#include "lint/entries.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "lint/names.h"
#include "poet/messages.h"
#include "poet/noun_line.h"
#include "poet/sections.h"
#include "poet/types.h"

namespace bardolex {

namespace {

std::int32_t slashCount(std::string_view line) {
    return static_cast<std::int32_t>(std::count(line.begin(), line.end(), '/'));
}

std::string name(const PreparedFile& file, std::int32_t type) {
    return quote(file.names[static_cast<std::size_t>(type)]);
}

// Blanks in front of an entry show in the poem; at the front of a poem line
// they also keep its first letter from being made a capital.
void checkLeadingBlanks(const PreparedFile& file, Index index, const std::string& what,
                        bool startsLines, Findings& findings) {
    const std::string blanks = leadingBlanks(file.line(index));
    if (blanks.empty()) return;
    warn(findings, file, index,
         what + " " + quote(file.line(index)) + " begins with " + blanks + ", which " +
             (blanks == "blanks" ? "show" : "shows") + " in the poem" +
             (startsLines ? " and keeps the line it begins from starting with a capital" : "") +
             ": take " + (blanks == "blanks" ? "them" : "it") + " out");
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

void checkMarkers(const PreparedFile& file, Index index, const char* kind,
                  const GenderMarker& marker, Findings& findings) {
    const std::string_view line = file.line(index);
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
        warn(findings, file, index,
             "the " + std::string(kind) + " holds several gender markers (" + all + "); " +
                 quote(marker.marker) +
                 " sets the gender, as the first found in the order (he), (she), (it), (they), "
                 "(i), (we)");
    }
    const std::size_t textEnd = line.find('(');
    const std::string_view text = line.substr(0, textEnd);
    const bool markerFirst = std::any_of(
        std::begin(kGenderMarkers), std::end(kGenderMarkers),
        [&](const GenderMarker& each) { return line.substr(textEnd).starts_with(each.marker); });
    if (!markerFirst) {
        warn(findings, file, index,
             "a \"(\" comes before the gender marker " + quote(marker.marker) +
                 ", and the text ends at the first \"(\": it is " + quote(text) +
                 "; keep \"(\" out of the text");
    } else if (!text.empty() && (text.back() == ' ' || text.back() == '\t')) {
        warn(findings, file, index,
             "the text " + quote(text) +
                 " ends with a blank, which shows in the poem: write the gender marker right after "
                 "the last word");
    }
}

// The checks of one noun line or quality line. Returns the noun when the
// loader would accept the line.
std::optional<VocabularyNoun> checkNounLine(const PreparedFile& file, Index index, const char* kind,
                                            bool startsLines, Findings& findings) {
    const std::string_view line = file.line(index);
    const GenderMarker* marker = findGenderMarker(line);
    const std::int32_t declared = declaredTypeCount(line);
    if (marker == nullptr) {
        fail(findings, file, index, noMarkerProblem(line, kind), messages::kNoGender + 1);
    }
    if (declared < 1) {
        fail(findings, file, index,
             std::string("the ") + kind + " " + quote(line) + " names no type: it holds " +
                 (declared < 0 ? "no \"/\"" : "a single \"/\"") +
                 "; give it a type tag such as \"/thing/\"",
             messages::kNoTypes);
    }
    if (marker == nullptr || declared < 1) return std::nullopt;

    checkLeadingBlanks(file, index, std::string("the ") + kind, startsLines, findings);
    checkMarkers(file, index, kind, *marker, findings);
    std::vector<std::string_view> seen;
    std::vector<std::string_view> repeated;
    forEachTypeName(line, [&](std::string_view tag, std::size_t) {
        const auto contains = [&](const std::vector<std::string_view>& names) {
            return std::find(names.begin(), names.end(), tag) != names.end();
        };
        if (!contains(seen)) {
            seen.push_back(tag);
        } else if (!contains(repeated)) {
            repeated.push_back(tag);
            warn(findings, file, index,
                 "the type tag " + quote(tag) +
                     " is written more than once on this line; it counts once");
        }
    });

    VocabularyNoun noun{index, std::string(line.substr(0, line.find('('))),
                        std::vector<std::int32_t>(static_cast<std::size_t>(declared)),
                        marker->gender};
    noun.types.resize(
        static_cast<std::size_t>(matchNounTypes(line, file.types, noun.types.data())));
    return noun;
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
                              (blanks ? leadingBlanks(before) : quote(before)) +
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

void checkTemplate(const PreparedFile& file, Index index, Findings& findings) {
    const std::string_view line = file.line(index);
    checkLeadingBlanks(file, index, "the template", true, findings);
    const bool subject = namesSubject(line);
    const bool object = namesObject(line);
    const std::string completed = std::string(subject ? "" : kSubjectFront) + std::string(line) +
                                  std::string(object ? "" : kObjectBack);
    if (!subject || !object) {
        std::string missing = !subject && !object ? "\"*sub\" nor \"*obj\""
                              : !subject          ? "\"*sub\""
                                                  : "\"*obj\"";
        if (!subject && line.find("*psub") != line.npos) missing += " (\"*psub\" does not count)";
        if (!object && line.find("*pobj") != line.npos) missing += " (\"*pobj\" does not count)";
        warn(findings, file, index,
             "the template " + quote(line) + " has no " + missing + ", so it is used as " +
                 quote(completed) + ": write the placeholders where they belong");
    }
    // The composer ends every line with a comma, and the last with a period.
    const char last = completed.back();
    if (std::string_view(".!?,;:").find(last) != std::string_view::npos) {
        const std::string mark(1, last);
        warn(findings, file, index,
             "the template " + quote(line) + " ends with " + quote(mark) +
                 ", and the poem ends every line with a comma (the last with a period), so the "
                 "line shows " +
                 quote(mark + ",") + ": take the " + quote(mark) + " out");
    }
}

std::optional<VerbHeader> checkVerbHeader(const PreparedFile& file, Index index,
                                          Findings& findings) {
    const std::string_view line = file.line(index);
    const VerbHeader header = readVerbHeader(line, file.types);
    if (header.subjectType < 0 || header.objectType < 0) {
        fail(findings, file, index, headerProblem(line), messages::kBadVerbHeader);
        return std::nullopt;
    }
    const std::int32_t names = slashCount(line) - 1;
    if (names != 2) {
        warn(findings, file, index,
             "the verb header " + quote(line) + " holds " + std::to_string(names) +
                 " type names, not two: its subject type is " + name(file, header.subjectType) +
                 " and its object type " + name(file, header.objectType) +
                 "; write the two names alone, without a gap");
    }
    return header;
}

std::string qualityHeaderProblem(const PreparedFile& file, std::string_view line) {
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
    const std::vector<std::string_view> names(file.names.rbegin(), file.names.rend());
    const std::ptrdiff_t nearest = nearestName(line, names, -1);
    if (nearest >= 0) message += "; the nearest type name is " + quote(names[nearest]);
    return message;
}

}  // namespace

void checkExclamations(const PreparedFile& file, const Structure& structure, Findings& findings) {
    if (!checkBody(file, structure, kExclamations, "write at least one exclamation, such as \"O\"",
                   messages::kDodgyExclamations, findings)) {
        return;
    }
    const Section section = structure.sections[kExclamations];
    for (Index index = section.start + 1; index < section.end; ++index) {
        checkLeadingBlanks(file, index, "the exclamation", true, findings);
    }
}

void checkNouns(const PreparedFile& file, const Structure& structure, Vocabulary& vocabulary,
                Findings& findings) {
    if (!checkBody(file, structure, kNouns,
                   "write at least one noun line, such as \"the rose(it) /thing/\"",
                   messages::kNoNouns, findings)) {
        return;
    }
    const Section section = structure.sections[kNouns];
    for (Index index = section.start + 1; index < section.end; ++index) {
        if (auto noun = checkNounLine(file, index, "noun line", true, findings)) {
            vocabulary.nouns.push_back(std::move(*noun));
        }
    }
}

void checkVerbs(const PreparedFile& file, const Structure& structure, Vocabulary& vocabulary,
                Findings& findings) {
    if (!found(file, structure, kVerbs)) return;
    const Section section = structure.sections[kVerbs];
    const std::int32_t templates = countTemplates(file.table, section);
    if (templates == 0) {
        const char* bardolex = messages::kNoVerbs;
        if (section.end < section.start) {
            fail(findings, file, section.end, backwards(file, structure, kVerbs), bardolex);
        } else if (section.bodyLength() == 0) {
            fail(findings, file, section.start,
                 "the verbs section holds no line: write a verb header such as "
                 "\"/person/thing/\" and a template such as \"*sub loves *obj\" under it",
                 bardolex);
        } else {
            fail(findings, file, section.start,
                 "the verbs section holds verb headers only: write a template such as "
                 "\"*sub loves *obj\" under a header",
                 bardolex);
        }
        return;
    }
    const Index first = section.start + 1;
    if (!isVerbHeader(file.table.lines[first])) {
        fail(findings, file, first,
             "the template " + quote(file.line(first)) +
                 " comes before the first verb header: begin the verbs section with a header "
                 "such as \"/person/thing/\"",
             messages::kTemplateBeforeHeader);
    }

    // The templates under a faulty header, or above the first, belong to no
    // verb that is known.
    std::ptrdiff_t group = -1;
    walkVerbBody(file.table, section, templates, [&](Index index) {
        if (!isVerbHeader(file.table.lines[index])) {
            checkTemplate(file, index, findings);
            if (group >= 0) ++vocabulary.verbs[static_cast<std::size_t>(group)].templates;
        } else if (const std::optional<VerbHeader> header =
                       checkVerbHeader(file, index, findings)) {
            group = static_cast<std::ptrdiff_t>(vocabulary.verbs.size());
            vocabulary.verbs.push_back(VocabularyVerbs{index, *header, 0});
        } else {
            group = -1;
        }
    });
    for (Index index = first; index < section.end; ++index) {
        if (isVerbHeader(file.table.lines[index]) &&
            (index + 1 == section.end || isVerbHeader(file.table.lines[index + 1]))) {
            const std::string_view line = file.line(index);
            warn(findings, file, index,
                 looksLikeTemplate(line)
                     ? "the template " + quote(line) +
                           " holds a \"/\", which makes it a verb header: take the \"/\" out"
                     : "the verb header " + quote(line) +
                           " has no template under it, so it is not used");
        }
    }
}

void checkQualities(const PreparedFile& file, const Structure& structure, Vocabulary& vocabulary,
                    Findings& findings) {
    if (!found(file, structure, kQualities)) return;
    const Section section = structure.sections[kQualities];
    if (section.end < section.start) {
        warn(findings, file, section.end, backwards(file, structure, kQualities));
        return;
    }
    std::vector<Index> groupOfType(file.names.size(), -1);
    walkQualityBody(file.table, section, [&](Index header, Index end) {
        const std::string_view line = file.line(header);
        std::int32_t type = -1;
        if (isQualityLine(file.table.lines[header])) {
            fail(findings, file, header,
                 "the qualities section begins with the quality line " + quote(line) +
                     ": put a quality header such as \"/person/\" above it",
                 messages::kBadQualityHeader);
        } else {
            type = findType(file.types, line);
            if (type < 0) {
                fail(findings, file, header, qualityHeaderProblem(file, line),
                     messages::kUnknownQualityType);
            }
            if (end == header + 1) {
                fail(findings, file, header,
                     "the quality header " + quote(line) +
                         " has no quality line under it: write at least one, or take the header "
                         "out",
                     "Couldnt allocate 0 bytes\n");
            }
        }
        VocabularyQualities group{header, type, {}, false};
        // A quality line where the header should be is still a quality line.
        const Index first = isQualityLine(file.table.lines[header]) ? header : header + 1;
        for (Index index = first; index < end; ++index) {
            if (auto quality = checkNounLine(file, index, "quality line", false, findings)) {
                group.qualities.push_back(std::move(*quality));
            }
        }
        if (type >= 0) {
            Index& earlier = groupOfType[static_cast<std::size_t>(type)];
            if (earlier >= 0) {
                VocabularyQualities& replaced =
                    vocabulary.qualities[static_cast<std::size_t>(earlier)];
                replaced.replaced = true;
                warn(findings, file, header,
                     "the type " + quote(line) + " already has qualities under " +
                         lineReference(file, replaced.header) + "; this group replaces them");
            }
            earlier = static_cast<Index>(vocabulary.qualities.size());
        }
        vocabulary.qualities.push_back(std::move(group));
    });
}

}  // namespace bardolex
