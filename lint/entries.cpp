/*
 * Checks the lines of the exclamations, nouns and qualities sections and gathers the entries that
 * would load into the vocabulary. Each check first makes sure that its section was found and has
 * lines to walk, then takes the lines in file order. Noun lines and quality lines share one path:
 * an error there drops the entry, while a warning leaves it in. The walk over the qualities also
 * remembers which group last claimed a type, since a later group replaces an earlier one.
 */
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

// Called only once findGenderMarker has found nothing, to tell a marker in the wrong case from a
// missing one. The lower-casing touches ASCII letters alone and keeps the length, so a position in
// `lower` is valid in `line`: for "the rose(It) /thing/" it finds "(it)" at 8 and quotes "(It)"
// from the line itself.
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

// Needs a line in which `marker` was found. That guarantees a "(" in the line; without one,
// textEnd would be npos and the substr below would throw.
void checkMarkers(const PreparedFile& file, Index index, const char* kind,
                  const GenderMarker& marker, Findings& findings) {
    const std::string_view line = file.line(index);
    std::vector<std::string_view> markers;
    for (const GenderMarker& each : kGenderMarkers) {
        // Searching on from at + 1 finds repeats of one marker too, so "(it) (it)" counts as two.
        // The list comes out in the order of kGenderMarkers, not in the order of the line.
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
    // In "the rose (red)(it) /thing/" the first "(" is at 9, so the text is "the rose " and what
    // follows it is "(red)", no marker. That draws the warning about "(" and not the one about the
    // blank as well.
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
    // Marker and types are both looked at before returning, so a line that lacks both gets two
    // errors at once.
    const GenderMarker* marker = findGenderMarker(line);
    const std::int32_t declared = declaredTypeCount(line);
    if (marker == nullptr) {
        // The message's first line feed ends the line that bardolex shows.
        fail(findings, file, index, noMarkerProblem(line, kind), messages::kNoGender + 1);
    }
    if (declared < 1) {
        fail(findings, file, index,
             std::string("the ") + kind + " " + quote(line) + " names no type: it holds " +
                 (declared < 0 ? "no \"/\"" : "a single \"/\"") +
                 "; give it a type tag such as \"/thing/\"",
             messages::kNoTypes);
    }
    // From here on the line is one that loads: the checks below only warn, and the noun is
    // returned whatever they find.
    if (marker == nullptr || declared < 1) return std::nullopt;

    warnLeadingBlanks(findings, file, index, std::string("the ") + kind, startsLines);
    checkMarkers(file, index, kind, *marker, findings);
    // `seen` tells a repeated tag from a new one, and `repeated` holds each tag to one warning: in
    // "/a/a/a/" the first "/a/" is new, the second warns and the third is silent.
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

    return VocabularyNoun{index, std::string(line.substr(0, line.find('('))), file.typesOf(line),
                          marker->gender};
}

// Tries the most precise advice first: a spelling that is a known type name, then a forgotten
// gender marker, then the nearest known name.
std::string qualityHeaderProblem(const PreparedFile& file, std::string_view line) {
    std::string message = "the quality header " + quote(line) + " is not exactly a type name";
    // Only leading blanks go. For a line of nothing but blanks find_first_not_of gives npos, which
    // the min turns into the line's size, so that substr yields an empty text instead of throwing.
    const std::string trimmed(line.substr(std::min(line.find_first_not_of(" \t"), line.size())));
    // The first candidate that the file knows wins. With "/person/" known, "person" is mended by
    // adding both slashes, and "person/" by the third candidate, which adds the front one.
    for (const std::string& fix : {"/" + trimmed + "/", trimmed + "/", "/" + trimmed, trimmed}) {
        if (file.typeOf(fix) >= 0) return message + ": write " + quote(fix);
    }
    if (declaredTypeCount(line) >= 1) {
        return message +
               "; if it is meant as a quality line, it lacks its gender marker, such as \"(it)\"";
    }
    // Reversed into the order in which the names appear in the file, so that of equally near names
    // the earlier is suggested. The header is itself no known name, hence -1 where checkOnceNames
    // passes a name's own position.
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
    // section.start is the header's own line, so the entries begin one below it; section.end is
    // exclusive.
    for (Index index = section.start + 1; index < section.end; ++index) {
        warnLeadingBlanks(findings, file, index, "the exclamation", true);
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
        // Refused lines leave no gap or placeholder: vocabulary.nouns holds just the accepted
        // ones, in file order, each with its own line index.
        if (auto noun = checkNounLine(file, index, "noun line", true, findings)) {
            vocabulary.nouns.push_back(std::move(*noun));
        }
    }
}

void checkQualities(const PreparedFile& file, const Structure& structure, Vocabulary& vocabulary,
                    Findings& findings) {
    if (!found(file, structure, kQualities)) return;
    const Section section = structure.sections[kQualities];
    // A section that ends before it starts has no lines to walk, so it gets a single warning,
    // placed at its end, and no entries.
    if (section.end < section.start) {
        warn(findings, file, section.end, backwards(file, structure, kQualities));
        return;
    }
    // For each type, the position in vocabulary.qualities of the latest group that claimed it, or
    // -1. It lives outside the callback because it must last from one group to the next.
    std::vector<Index> groupOfType(file.names.size(), -1);
    walkQualityBody(file.table, section, [&](Index header, Index end) {
        const std::string_view line = file.line(header);
        std::int32_t type = -1;
        // When no header opens the section, the walk hands over a quality line as `header`. The
        // type then stays -1, and the line is checked below as a quality.
        if (isQualityLine(file.table.lines[header])) {
            fail(findings, file, header,
                 "the qualities section begins with the quality line " + quote(line) +
                     ": put a quality header such as \"/person/\" above it",
                 messages::kBadQualityHeader);
        } else {
            type = file.typeOf(line);
            if (type < 0) {
                fail(findings, file, header, qualityHeaderProblem(file, line),
                     messages::kUnknownQualityType);
            }
            // `end` is exclusive, so this is a header with nothing under it. The test does not
            // depend on the type, so an unknown header without lines gets both errors.
            if (end == header + 1) {
                fail(findings, file, header,
                     "the quality header " + quote(line) +
                         " has no quality line under it: write at least one, or take the header "
                         "out",
                     kZeroBytesRefused);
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
        // With three headers of one type, the second marks the first as replaced and the third
        // marks the second, since `earlier` moves on to the newest group each time. A replaced
        // group stays in the list, so positions already stored remain valid.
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
            // The size before the push_back below is the position that this group is about to
            // take. The reference `replaced` is out of use by then, which matters because
            // push_back may move the groups.
            earlier = static_cast<Index>(vocabulary.qualities.size());
        }
        vocabulary.qualities.push_back(std::move(group));
    });
}

}  // namespace bardolex
