/*
 * Checks the verbs section: that it holds templates, that each header names a subject and an
 * object type, and that the templates fit the lines of a poem. checkVerbs reports a section
 * without templates and stops there. Otherwise it walks the body, sending headers to
 * checkVerbHeader and templates to checkTemplate, and adds to the vocabulary one entry for each
 * header that could be read, with the number of templates under it. A second pass finds headers
 * with nothing under them. The sections must have been located by checkStructure before.
 */
#include "lint/verbs.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "poet/messages.h"
#include "poet/sections.h"

namespace bardolex {

namespace {

std::int32_t slashCount(std::string_view line) {
    return static_cast<std::int32_t>(std::count(line.begin(), line.end(), '/'));
}

// The type must be a valid index, so this is called only once both types of a header are known not
// to be negative.
std::string name(const PreparedFile& file, std::int32_t type) {
    return quote(file.names[static_cast<std::size_t>(type)]);
}

bool looksLikeTemplate(std::string_view line) {
    for (const char* placeholder : {"*sub", "*obj", "*psub", "*pobj", "*ref"}) {
        if (line.find(placeholder) != line.npos) return true;
    }
    return false;
}

// Explains a header that lacks a type; the line must hold at least one "/". The cases go from the
// most particular to the most general, and each relies on the ones before it having returned. A
// line with a placeholder is taken for a template first, since advice about types would not help
// there.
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
        // The line without its front part is offered only if it would name two types, which takes
        // three slashes: "x/person/thing/" leads to "/person/thing/", but for "x/person/" there is
        // nothing complete to offer.
        if (slashCount(line.substr(first)) >= 3) message += "; write " + quote(line.substr(first));
        return message;
    }
    // Here the line starts with "/" and has at least one more, so the text up to the second is the
    // one type it names.
    std::string message = header + " names only one type, " +
                          quote(line.substr(0, line.find('/', 1) + 1)) +
                          ": a verb header names the subject type and then the object type";
    // Text after the last slash is a name that was not closed. In "/person/thing" the last slash
    // is at 7, and 8 is less than the size of 13, so "/person/thing/" is offered.
    if (line.find_last_of('/') + 1 < line.size()) {
        message += "; write " + quote(std::string(line) + "/");
    } else {
        message += ", as in \"/person/thing/\"";
    }
    return message;
}

void checkTemplate(const PreparedFile& file, Index index, Findings& findings) {
    const std::string_view line = file.line(index);
    warnLeadingBlanks(findings, file, index, "the template", true);
    const bool subject = namesSubject(line);
    const bool object = namesObject(line);
    // The line as it is used: a missing subject is put in front and a missing object behind. A
    // template with both placeholders stays as it is.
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
    // Looks at the completed line, because an added object moves the template's own last character
    // away from the end. "*sub loves *obj." needs no completing, and its period would show as
    // ".,".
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
    // A negative type means that the header does not name it. The empty result tells checkVerbs to
    // attach no templates to this header.
    if (header.subjectType < 0 || header.objectType < 0) {
        fail(findings, file, index, headerProblem(line), messages::kBadVerbHeader);
        return std::nullopt;
    }
    // Names stand between slashes, so there is one fewer of them: "/person/thing/" has three
    // slashes and two names. "/person//thing/" has four and counts as three names, the empty one
    // included, which gives the warning.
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

}  // namespace

void checkVerbs(const PreparedFile& file, const Structure& structure, Vocabulary& vocabulary,
                Findings& findings) {
    // A missing keyword has been reported by checkStructure, and the vocabulary is left as it was.
    if (!found(file, structure, kVerbs)) return;
    const Section section = structure.sections[kVerbs];
    const std::int32_t templates = countTemplates(file.table, nullptr, section);
    if (templates == 0) {
        const char* bardolex = messages::kNoVerbs;
        // The order matters: a backwards section is told first, then one without lines, so that
        // what remains holds headers only.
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
    // Only the first line needs this test, since any later template has some header above it.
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
    // Each template is checked, even with no group to count it in. group is the position of the
    // current header's entry in vocabulary.verbs, or -1 when the templates that follow belong to
    // none.
    walkVerbBody(file.table, nullptr, section, templates, [&](Index index, bool isHeader) {
        if (!isHeader) {
            checkTemplate(file, index, findings);
            if (group >= 0) ++vocabulary.verbs[static_cast<std::size_t>(group)].templates;
        } else if (const std::optional<VerbHeader> header =
                       checkVerbHeader(file, index, findings)) {
            // Taken before the push, the size is the position the new entry will have. Its count
            // starts at 0 and grows with each template up to the next header.
            group = static_cast<std::ptrdiff_t>(vocabulary.verbs.size());
            vocabulary.verbs.push_back(VocabularyVerbs{index, *header, 0});
        } else {
            group = -1;
        }
    });
    for (Index index = first; index < section.end; ++index) {
        // A header is unused when the section ends right after it or another header follows: with
        // headers at 5 and 6 and a template at 7, only 5 is reported. The end is tested first, so
        // that the end keyword's line is not read as part of the body.
        if (isVerbHeader(file.table.lines[index]) &&
            (index + 1 == section.end || isVerbHeader(file.table.lines[index + 1]))) {
            const std::string_view line = file.line(index);
            // A template that holds a "/" often shows up here, because it is read as a header and
            // the next line may well be one too; the placeholder in it picks the fitting advice.
            warn(findings, file, index,
                 looksLikeTemplate(line)
                     ? "the template " + quote(line) +
                           " holds a \"/\", which makes it a verb header: take the \"/\" out"
                     : "the verb header " + quote(line) +
                           " has no template under it, so it is not used");
        }
    }
}

}  // namespace bardolex
