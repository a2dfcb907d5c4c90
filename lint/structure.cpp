/*
 * Finds where the four sections of a prepared file lie and reports trouble with the lines that
 * mark them. checkStructure does the main work: it locates the sections, lists repeats and
 * look-alikes of the keywords, reports missing keywords as errors, then warns about the other
 * look-alikes, repeats, overlaps and byte-order marks. Look-alikes, repeats and marked lines are
 * recorded in explained, so that checkOutsideLines, which needs the finished Structure, does not
 * report them again. An index equal to the line count stands for a keyword that was not found.
 * checkRawText works apart from this, on the bytes before preparation.
 */
#include "lint/structure.h"

#include <algorithm>
#include <optional>
#include <string>
#include <utility>

#include "poet/messages.h"

namespace bardolex {

namespace {

const std::string kKeywordRule =
    "a keyword stands alone on its line, in capitals, without blanks, from the first column";

// What bardolex writes for a missing keyword.
std::string couldntFind(const char* keyword) {
    return std::string(messages::kCouldntFind) + keyword + "\n";
}

bool startsWithMark(std::string_view line) { return line.starts_with(kByteOrderMark); }

// The mark is the cause of whatever its line fails to be.
std::string markProblem(const PreparedFile& file, Index index) {
    return file.number(index) == 1
               ? "the file starts with a UTF-8 byte-order mark (bytes EF BB BF), which is read as "
                 "text: save the file without it"
               : "the line begins with a UTF-8 byte-order mark (bytes EF BB BF), which is read as "
                 "text: take it out";
}

// Whether `index` lies strictly inside the body of a section that runs forward.
bool insideBody(const PreparedFile& file, const Structure& structure, Index index) {
    // Both ends must be real lines: with a start at 3 and the end missing, the end would be the
    // line count and every line after 3 would seem to lie inside. A section whose end comes before
    // its start has no index between the two, so it contains nothing. The keyword lines themselves
    // are not inside.
    return std::any_of(structure.sections.begin(), structure.sections.end(), [&](Section s) {
        return s.start != file.table.count && s.end != file.table.count && s.start < index &&
               index < s.end;
    });
}

// The line that counts for `keyword`: the first equal to it, as the loader
// finds it; the line count when there is none.
Index firstLineOf(const Structure& structure, std::string_view keyword) {
    for (std::size_t id = 0; id < kSectionInfo.size(); ++id) {
        if (keyword == kSectionInfo[id].keywords.start) return structure.sections[id].start;
        if (keyword == kSectionInfo[id].keywords.end) return structure.sections[id].end;
    }
    // Reached only for a text that is no section's keyword.
    return -1;
}

struct KeywordLines {
    std::vector<std::pair<const char*, Index>> lookAlikes;  // in file order
    std::vector<Index> repeats;  // exact keyword lines after the first of their kind
};

// One pass sorts the lines. An exact keyword that is the line its section uses goes in neither
// list; the same keyword further down is a repeat. With the first "&NOUNS" at index 4 and another
// at 9, only 9 is listed. A line is tested as a look-alike only when it is no exact keyword, so no
// line is in both lists.
KeywordLines findKeywordLines(const PreparedFile& file, const Structure& structure) {
    KeywordLines lines;
    for (Index index = 0; index < file.table.count; ++index) {
        const std::string_view line = file.line(index);
        if (const char* keyword = exactKeyword(line)) {
            if (firstLineOf(structure, keyword) != index) lines.repeats.push_back(index);
        } else if (const char* keyword = keywordLookAlike(line)) {
            lines.lookAlikes.emplace_back(keyword, index);
        }
    }
    return lines;
}

// The look-alike of a keyword that no line is: the error is there.
void reportMissingLookAlike(const PreparedFile& file, Index index, const char* keyword,
                            Findings& findings) {
    const std::string_view line = file.line(index);
    // A mark takes over the message, since removing it is the remedy, and the keyword moves to a
    // note. Both forms carry the same bardolex message about the keyword it could not find.
    if (startsWithMark(line)) {
        Finding& finding =
            fail(findings, file, index, markProblem(file, index), couldntFind(keyword));
        note(finding, file, index,
             std::string("with it, this line is not the keyword ") + quote(keyword) +
                 ", and no other line is");
        return;
    }
    fail(findings, file, index,
         "the line " + quote(line) + " is not the keyword " + quote(keyword) +
             ", and no line is: " + kKeywordRule,
         couldntFind(keyword));
}

void reportLookAlike(const PreparedFile& file, const Structure& structure, Index index,
                     const char* keyword, Findings& findings) {
    const std::string_view line = file.line(index);
    // Only look-alikes that checkMissingKeywords did not use come here, so this is a warning: the
    // keyword either stands exactly on another line or has its error at an earlier look-alike.
    if (startsWithMark(line)) {
        Finding& finding = warn(findings, file, index, markProblem(file, index));
        // The keyword may be on no line at all, its error told at another
        // look-alike.
        const Index counting = firstLineOf(structure, keyword);
        note(finding, file, index,
             std::string("with it, this line is not the keyword ") + quote(keyword) +
                 " but an ordinary line; " +
                 (counting < file.table.count
                      ? quote(keyword) + " on " + lineReference(file, counting) + " counts"
                      : "no line is " + quote(keyword)));
        return;
    }
    warn(findings, file, index,
         "the line " + quote(line) + " is not the keyword " + quote(keyword) +
             " but an ordinary line: " + kKeywordRule);
}

// The errors of a section with a keyword missing. `used` marks the
// look-alikes reported here as errors.
void checkMissingKeywords(const PreparedFile& file, const Structure& structure, SectionId id,
                          const KeywordLines& lines, std::vector<bool>& used, Findings& findings) {
    const SectionInfo& info = kSectionInfo[id];
    const Section section = structure.sections[id];
    const Index count = file.table.count;
    // Four cases follow for each missing keyword, in this order: a look-alike to point at, the
    // section's other keyword to point at, neither of them, or only a look-alike of the other
    // keyword. Whichever applies, a missing keyword gets at most one error.
    const bool startMissing = section.start == count;
    const bool endMissing = section.end == count;
    // The first look-alike in file order wins. With two for the same missing keyword, the first
    // becomes the error and is marked in used, and the second is left for checkStructure to report
    // as a warning.
    const auto lookAlike = [&](const char* keyword) -> std::optional<std::size_t> {
        for (std::size_t i = 0; i < lines.lookAlikes.size(); ++i) {
            if (std::string_view(lines.lookAlikes[i].first) == keyword) return i;
        }
        return std::nullopt;
    };
    const std::string name = info.name;
    if (startMissing) {
        const char* keyword = info.keywords.start;
        if (const auto alike = lookAlike(keyword)) {
            used[*alike] = true;
            reportMissingLookAlike(file, lines.lookAlikes[*alike].second, keyword, findings);
            if (!endMissing) {
                // The last finding in the list is the error that reportMissingLookAlike has just
                // added, so nothing may be reported between that call and this note.
                note(findings.list.back(), file, section.end,
                     "the " + name + " section ends here and never starts");
            }
        } else if (!endMissing) {
            fail(findings, file, section.end,
                 "the " + name + " section that ends here never starts: no line is exactly " +
                     quote(keyword),
                 couldntFind(keyword));
        } else if (!lookAlike(info.keywords.end)) {
            // With both keywords missing and no look-alike of either, this one error names both.
            // The block for the end keyword then stays silent, because it speaks for a section
            // without a start only when the end or the start has a look-alike.
            fail(findings, file, kWholeFile,
                 "no line is exactly " + quote(keyword) + " or " + quote(info.keywords.end) +
                     ", so there is no " + name + " section",
                 couldntFind(keyword));
        } else {
            fail(findings, file, kWholeFile,
                 "no line is exactly " + quote(keyword) + ", which starts the " + name + " section",
                 couldntFind(keyword));
        }
    }
    if (endMissing) {
        const char* keyword = info.keywords.end;
        if (const auto alike = lookAlike(keyword)) {
            used[*alike] = true;
            reportMissingLookAlike(file, lines.lookAlikes[*alike].second, keyword, findings);
            if (!startMissing) {
                note(findings.list.back(), file, section.start,
                     "the " + name + " section starts here and never ends");
            }
        } else if (!startMissing) {
            fail(findings, file, section.start,
                 "the " + name + " section that starts here never ends: no line is exactly " +
                     quote(keyword),
                 couldntFind(keyword));
        } else if (lookAlike(info.keywords.start)) {
            // The start was reported at its look-alike, which says nothing about the end, so the
            // end needs an error of its own.
            fail(findings, file, kWholeFile,
                 "no line is exactly " + quote(keyword) + ", which ends the " + name + " section",
                 couldntFind(keyword));
        }
    }
}

// A keyword written again: an ordinary line, or the start of a second
// section that is never read.
void checkRepeats(const PreparedFile& file, Structure& structure, const KeywordLines& lines,
                  Findings& findings) {
    // Marks the lines covered by a warning about a whole second section, so that its end keyword,
    // itself a repeat, gets no warning of its own.
    std::vector<bool> handled(static_cast<std::size_t>(file.table.count), false);
    // The next end keyword after a repeat, per section: the repeats come in
    // file order, so each search goes on from where the last one stopped.
    std::array<Index, kSectionInfo.size()> nextEnd{};
    for (const Index index : lines.repeats) {
        if (handled[static_cast<std::size_t>(index)]) continue;
        const char* keyword = exactKeyword(file.line(index));
        for (std::size_t id = 0; id < kSectionInfo.size(); ++id) {
            const Section first = structure.sections[id];
            // A repeat opens a second section only if it is a start keyword, the first section is
            // complete and in order, and the repeat lies in no section's body. Otherwise it is
            // only a stray keyword line, and the warning after the loop takes it.
            if (keyword != std::string_view(kSectionInfo[id].keywords.start) ||
                !found(file, structure, static_cast<SectionId>(id)) || first.end < first.start ||
                insideBody(file, structure, index)) {
                continue;
            }
            Index& end = nextEnd[id];
            // A remembered end still beyond this repeat is used again. With 100 lines, repeats of
            // a start at 20 and 30 and no end after them, the search from 21 runs to 100; at 30
            // the remembered 100 is still ahead, so nothing is searched twice.
            if (end <= index) {
                end = index + 1;
                while (end < file.table.count && file.line(end) != kSectionInfo[id].keywords.end) {
                    ++end;
                }
            }
            // Without an end of its own, or with one that belongs to another section's body, the
            // repeat makes no second section and falls through to the plain warning.
            if (end == file.table.count || insideBody(file, structure, end)) continue;
            warn(findings, file, index,
                 std::string("a second ") + kSectionInfo[id].name +
                     " section starts here, but only the first one (lines " +
                     std::to_string(file.number(first.start)) + " to " +
                     std::to_string(file.number(first.end)) +
                     ") is read, so the lines of this one are ignored: move them into the first");
            // Both keyword lines are included. Marking them all as explained leaves the single
            // warning to speak for the whole block, in place of one for each line outside the
            // sections.
            for (Index line = index; line <= end; ++line) {
                structure.explained[static_cast<std::size_t>(line)] = true;
                handled[static_cast<std::size_t>(line)] = true;
            }
        }
        // The loop above may just have reported this line as the start of a second section.
        if (handled[static_cast<std::size_t>(index)]) continue;
        structure.explained[static_cast<std::size_t>(index)] = true;
        warn(findings, file, index,
             quote(keyword) + " already stands on " +
                 lineReference(file, firstLineOf(structure, keyword)) +
                 ", which counts; this one is an ordinary line");
    }
}

// A keyword line inside the body of another section is one of its lines.
void checkOverlaps(const PreparedFile& file, const Structure& structure, Findings& findings) {
    const Index count = file.table.count;
    for (std::size_t outer = 0; outer < kSectionInfo.size(); ++outer) {
        const Section body = structure.sections[outer];
        // A section that is incomplete or runs backwards has no body for another keyword to lie
        // in.
        if (body.start == count || body.end == count || body.end < body.start) continue;
        for (std::size_t inner = 0; inner < kSectionInfo.size(); ++inner) {
            if (inner == outer) continue;
            for (const Index line :
                 {structure.sections[inner].start, structure.sections[inner].end}) {
                if (line <= body.start || line >= body.end) continue;
                warn(findings, file, line,
                     "the keyword line " + quote(file.line(line)) + " lies inside the " +
                         kSectionInfo[outer].name + " section (lines " +
                         std::to_string(file.number(body.start)) + " to " +
                         std::to_string(file.number(body.end)) + "), which takes it as " +
                         kSectionInfo[outer].role + ": sections must not overlap");
            }
        }
    }
}

// A mark in front of a line outside the sections that is no keyword: it
// spoils a comment or a blank line, and is the first thing to mend.
void checkMarkedLines(const PreparedFile& file, Structure& structure, Findings& findings) {
    for (Index index = 0; index < file.table.count; ++index) {
        const auto at = static_cast<std::size_t>(index);
        const std::string_view line = file.line(index);
        // Marked look-alikes are explained by now, with the mark already named as the cause, so
        // this has to run after they are reported. Lines inside a body are not looked at here.
        if (structure.explained[at] || !startsWithMark(line) ||
            insideBody(file, structure, index)) {
            continue;
        }
        // Keeps checkOutsideLines from warning about the same line a second time.
        structure.explained[at] = true;
        Finding& finding = warn(findings, file, index, markProblem(file, index));
        const std::string_view rest = line.substr(kByteOrderMark.size());
        // The rest of the line, without the mark, tells what it would have been. A mark alone
        // leaves an empty rest, which counts as blank. The last note is given only when every
        // keyword was found, since otherwise nobody can say what lies outside the sections.
        if (rest.starts_with(';')) {
            note(finding, file, index, "with it, this line is not a comment but an ordinary line");
        } else if (rest.find_first_not_of(" \t") == rest.npos) {
            note(finding, file, index, "with it, this line is not blank but an ordinary line");
        } else if (structure.complete) {
            note(finding, file, index, "the line stands outside every section, so it is ignored");
        }
    }
}

}  // namespace

void checkRawText(std::string_view text, Findings& findings) {
    std::int32_t line = 1;
    std::int32_t warnedLine = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\0') {
            // NULs that merely pad the end of the text pass without a word: "abc" and two NULs
            // give no warning, but a NUL between "a" and "b" does. Either way the scan stops at
            // the first NUL, so carriage returns after it are not reported.
            if (text.find_first_not_of('\0', i) != text.npos) {
                keep(findings,
                     makeFinding(line, Severity::Warning,
                                 "a NUL byte ends the text here: nothing after it is read"));
            }
            return;
        }
        if (text[i] == '\n') ++line;
        if (text[i] != '\r') continue;
        // A run of carriage returns is judged by the first byte after it. Before a line feed,
        // before a NUL or at the end of the text it is accepted, so two of them and a line feed
        // give no warning.
        std::size_t after = text.find_first_not_of('\r', i);
        // warnedLine holds the warnings to one a line, however many stray carriage returns the
        // line has.
        if (after != text.npos && text[after] != '\n' && text[after] != '\0' &&
            warnedLine != line) {
            keep(findings, makeFinding(line, Severity::Warning,
                                       "a carriage return without a line feed after it ends "
                                       "no line: what follows it is read as part of this "
                                       "line"));
            warnedLine = line;
        }
        // Steps to the last carriage return of the run, so that the loop's own increment lands on
        // the byte after it, where a line feed is still counted and a NUL still seen. In "a\r\rb"
        // the run starts at 1, after is 3, i becomes 2 and the loop goes on at 3. A run that
        // reaches the end of the text ends the loop.
        i = (after == text.npos ? text.size() : after) - 1;
    }
}

bool checkIsPoetFile(const PreparedFile& file, Findings& findings) {
    bool empty = true;
    for (Index index = 0; index < file.table.count; ++index) {
        const std::string_view line = file.line(index);
        // A look-alike is enough, because checkStructure can then say something more exact about
        // the missing keywords.
        if (exactKeyword(line) != nullptr || keywordLookAlike(line) != nullptr) return true;
        empty = empty && line.empty();
    }
    // Reached only when no line came near a keyword. The bardolex message depends on the types:
    // with none at all it is the refusal of zero bytes, otherwise the first keyword it could not
    // find.
    fail(findings, file, kWholeFile,
         empty ? "the file is not a poet file: it is empty, or holds only comments and blank lines"
               : "the file is not a poet file: none of its lines is a section keyword, such as "
                 "\"&EXCLAMATIONS\", \"&NOUNS\", \"&VERBS\" or \"&QUALITIES\"",
         file.types.count == 0 ? std::string(kZeroBytesRefused)
                               : couldntFind(kExclamationKeywords.start));
    return false;
}

Structure checkStructure(const PreparedFile& file, Findings& findings) {
    Structure structure;
    for (std::size_t id = 0; id < kSectionInfo.size(); ++id) {
        // The sections come first, since findKeywordLines tells a repeat from the line that counts
        // by comparing it with these positions.
        structure.sections[id] = locateSection(file.table, kSectionInfo[id].keywords);
    }
    structure.explained.assign(static_cast<std::size_t>(file.table.count), false);
    const KeywordLines lines = findKeywordLines(file, structure);

    // One flag for each look-alike, at the same position as in lines.lookAlikes.
    // checkMissingKeywords sets it for those it turns into errors, so all sections must be done
    // before the rest are reported as warnings.
    std::vector<bool> used(lines.lookAlikes.size(), false);
    structure.complete = true;
    for (std::size_t id = 0; id < kSectionInfo.size(); ++id) {
        if (found(file, structure, static_cast<SectionId>(id))) continue;
        structure.complete = false;
        checkMissingKeywords(file, structure, static_cast<SectionId>(id), lines, used, findings);
    }
    for (std::size_t i = 0; i < lines.lookAlikes.size(); ++i) {
        const auto [keyword, index] = lines.lookAlikes[i];
        // Set for look-alikes reported as errors too, not only for those that get a warning here.
        structure.explained[static_cast<std::size_t>(index)] = true;
        if (!used[i]) reportLookAlike(file, structure, index, keyword, findings);
    }
    checkRepeats(file, structure, lines, findings);
    checkOverlaps(file, structure, findings);
    checkMarkedLines(file, structure, findings);
    return structure;
}

// Says nothing about order: a section whose end comes before its start is found as well, so
// callers that read the body must compare the two themselves.
bool found(const PreparedFile& file, const Structure& structure, SectionId id) {
    const Section section = structure.sections[id];
    return section.start != file.table.count && section.end != file.table.count;
}

// Both keywords must have been found, because the start is turned into a line reference.
std::string backwards(const PreparedFile& file, const Structure& structure, SectionId id) {
    const SectionInfo& info = kSectionInfo[id];
    return quote(info.keywords.end) + " comes before " + quote(info.keywords.start) + " (" +
           lineReference(file, structure.sections[id].start) + "), so the " + info.name +
           " section is empty";
}

bool checkBody(const PreparedFile& file, const Structure& structure, SectionId id,
               const char* advice, const char* bardolex, Findings& findings) {
    // No finding is added here, as checkStructure has reported the missing keyword already. The
    // caller learns only that there is no body to read.
    if (!found(file, structure, id)) return false;
    const Section section = structure.sections[id];
    // Reported at the end keyword, the earlier of the two lines; the text refers to the start.
    // This is tested before the length, so that a backwards section is not described as one that
    // merely holds no line.
    if (section.end < section.start) {
        fail(findings, file, section.end, backwards(file, structure, id), bardolex);
        return false;
    }
    if (section.bodyLength() == 0) {
        fail(findings, file, section.start,
             std::string("the ") + kSectionInfo[id].name + " section holds no line: " + advice,
             bardolex);
        return false;
    }
    return true;
}

void checkOutsideLines(const PreparedFile& file, const Structure& structure, Findings& findings) {
    if (!structure.complete) return;
    for (Index index = 0; index < file.table.count; ++index) {
        const auto at = static_cast<std::size_t>(index);
        // The keyword test is there for the lines that count, which no finding has explained;
        // repeats are in explained already. Leaving out either test would produce warnings about
        // lines that are in order or already told of.
        if (structure.explained[at] || file.line(index).empty() ||
            insideBody(file, structure, index) || exactKeyword(file.line(index)) != nullptr) {
            continue;
        }
        warn(findings, file, index,
             "the line " + quote(file.line(index)) +
                 " stands outside every section, so it is ignored; put \";\" in front of it to "
                 "make it a comment");
    }
}

}  // namespace bardolex
