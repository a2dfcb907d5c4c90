/*
 * Answers an editor's requests about one open poet file, mostly as JSON in the shapes of the
 * Language Server Protocol. A request for a place turns the editor's position into a byte offset,
 * looks up in the scan what stands there, and turns byte ranges back into positions in the
 * client's encoding. Diagnostics and code actions start from lint's findings instead, and a poem
 * is composed from the raw bytes. No state is kept here between calls: the scan and the findings
 * belong to the document.
 */
#include "lsp/features.h"

#include <algorithm>
#include <array>
#include <optional>

#include "bardolex/bardolex.h"
#include "lsp/fixes.h"

namespace bardolex::lsp {

namespace {

// Editors show no more in a list anyway, and a file of 100,000 type names
// must not send them all at every keystroke.
constexpr std::size_t kMostCompletions = 1000;
// Lines quoted in a hover; an ellipsis stands for the rest.
constexpr std::size_t kHoverLines = 5;

// The protocol fixes these numbers in two separate lists, one for completion items and one for
// symbols, so a value from one list means something else in the other.
constexpr int kCompletionVariable = 6;
constexpr int kCompletionKeyword = 14;
constexpr int kCompletionEnumMember = 20;
constexpr int kCompletionTypeParameter = 25;
constexpr int kSymbolNamespace = 3;
constexpr int kSymbolClass = 5;
constexpr int kSymbolFunction = 12;

struct KindWords {
    const char* name;     // "nouns"
    const char* title;    // "Nouns"
    const char* member;   // "noun"
    const char* members;  // "nouns"
    const char* holds;
};

// Indexed by the value of `Kind`, so the entries have to stay in that order.
constexpr std::array<KindWords, kKinds> kKindWords = {{
    {"exclamations", "Exclamations", "exclamation", "exclamations",
     "One exclamation a line, such as `O` or `Alas,`: the poem puts one in front of about one line "
     "in three."},
    {"nouns", "Nouns", "noun", "nouns",
     "One noun a line: its text, its gender marker right after it and its type tags, as in "
     "`the king(he) /person/`."},
    {"verbs", "Verbs", "template", "templates",
     "Verb headers such as `/person/thing/`, naming the types a line's subject and object must "
     "carry, each followed by its templates, which write `*sub`, `*obj`, `*psub`, `*ref` and "
     "`*pobj` where the phrases go, as in `*sub loves *obj`."},
    {"qualities", "Qualities", "quality", "qualities",
     "Quality headers naming a type, such as `/person/`, each followed by quality lines written "
     "like noun lines: things a noun of that type can have, written after its possessive, as in "
     "`heart(it) /thing/` for \"his heart\"."},
}};

struct PlaceholderWords {
    std::string_view name;
    const char* says;
};
// Completion inserts these names and hover compares them with the text of a mark, so a placeholder
// missing here gets neither.
constexpr std::array<PlaceholderWords, 5> kPlaceholderWords = {{
    {"*sub", "the subject: \"the king\", or \"he\" when it is the same as in the line before"},
    {"*obj", "the object: \"the rose\", or \"it\" when it is the same as in the line before"},
    {"*psub", "the subject's possessive: \"his\", \"her\", \"its\", \"their\", \"my\", \"our\""},
    {"*ref",
     "the subject's reflexive: \"himself\", \"herself\", \"itself\", \"themselves\", "
     "\"myself\", \"ourselves\""},
    {"*pobj", "the object's possessive: \"his\", \"her\", \"its\", \"their\", \"my\", \"our\""},
}};

// Runs parallel to `kMarkers`: the same index must mean the same marker in both.
constexpr std::array<const char*, 6> kMarkerWords = {
    "he, him, his, himself",         "she, her, her, herself", "it, it, its, itself",
    "they, them, their, themselves", "i, me, my, myself",      "we, us, our, ourselves"};

std::size_t at(std::int64_t line) { return static_cast<std::size_t>(line); }

// Takes off the slash at each end, so `/person/` gives `person` and `//` gives an empty string.
// The name must not be empty, as `substr` throws when it starts past the end.
std::string innerOf(const std::string& name) { return name.substr(1, name.size() - 2); }

// The section whose body holds `line`, the innermost where they overlap.
std::optional<Kind> sectionAt(const Scan& scan, std::int64_t line) {
    std::optional<Kind> kind;
    std::int64_t latest = -1;
    for (std::size_t k = 0; k < kKinds; ++k) {
        const Section& section = scan.sections[k];
        if (section.hasBody() && section.start < line && line < section.end &&
            section.start > latest) {
            latest = section.start;
            kind = static_cast<Kind>(k);
        }
    }
    return kind;
}

// Makes a line fit for the code span that hover puts it in: a backtick would close the span, so it
// becomes an apostrophe. Blanks at the end are taken off before the lengths are compared, so
// losing them alone adds no ellipsis.
std::string shown(std::string_view line) {
    constexpr std::size_t kWidth = 80;
    line = trimmedEnd(line);
    std::string text(line.substr(0, bytesOf(line, kWidth, Encoding::Utf16)));
    if (text.size() < line.size()) text += "…";
    for (char& c : text) {
        if (c == '`') c = '\'';
    }
    return text;
}

Json location(const Document& document, const Range& range) {
    return {{"uri", document.uri()}, {"range", toJson(range)}};
}

Range useRange(const Document& document, Encoding encoding, const TypeUse& use) {
    return document.text().rangeOf(use.begin, use.end, encoding);
}

// Negative when no type name is there. The line is worked out again from the offset, so it is the
// one the offset really lies on even if the editor asked for a place outside the text. Only the
// line of that second position is used, hence the fixed encoding.
std::int64_t useAt(const Document& document, Encoding encoding, Position position) {
    const std::size_t offset = document.text().offsetOf(position, encoding);
    const Position clamped = document.text().positionOf(offset, Encoding::Utf8);
    return document.scan().useAt(clamped.line, offset);
}

// Both ends count, so a cursor right behind a mark still finds it. Where two marks touch, the
// earlier one in the list wins.
const Mark* markAt(const std::vector<Mark>& marks, std::int64_t line, std::size_t offset) {
    for (const Mark& mark : marks) {
        if (mark.line == line && mark.begin <= offset && offset <= mark.end) return &mark;
    }
    return nullptr;
}

// The edit replaces `range` with `text`, which lets the label differ from what is inserted.
// Documentation and sort text are left out of the item when empty.
Json completionItem(std::string label, int kind, std::string detail, std::string documentation,
                    const Range& range, std::string text, std::string sortText = {}) {
    Json item = {{"label", std::move(label)},
                 {"kind", kind},
                 {"detail", std::move(detail)},
                 {"textEdit", {{"range", toJson(range)}, {"newText", std::move(text)}}}};
    if (!documentation.empty()) {
        item["documentation"] = {{"kind", "markdown"}, {"value", std::move(documentation)}};
    }
    if (!sortText.empty()) item["sortText"] = std::move(sortText);
    return item;
}

// True for an empty text, which is why completion already makes its offers right after a lone `/`,
// `*` or `(`.
bool allOf(std::string_view text, bool (*test)(char)) {
    return std::all_of(text.begin(), text.end(), test);
}

std::string plural(std::int64_t count, std::string_view one, std::string_view many) {
    return std::to_string(count) + " " + std::string(count == 1 ? one : many);
}

}  // namespace

Json toJson(Position position) {
    return {{"line", position.line}, {"character", position.character}};
}

Json toJson(const Range& range) {
    return {{"start", toJson(range.start)}, {"end", toJson(range.end)}};
}

// Entry i belongs to finding i. `updateRanges` and `codeActions` rely on that, so no finding may
// be skipped or moved here.
Json diagnostics(const Document& document, Encoding encoding) {
    const Text& text = document.text();
    const std::vector<Finding>& findings = document.findings();
    // Built in place, moved rather than copied: a large file can have
    // thousands of findings, and they are sent after every change.
    Json list = Json::array();
    list.get_ref<Json::array_t&>().reserve(findings.size());
    for (const Finding& finding : findings) {
        Json& diagnostic = list.emplace_back(Json::object());
        diagnostic["range"] = toJson(text.lineRange(text.editorLine(finding.line), encoding));
        // In the protocol 1 is an error and 2 a warning.
        diagnostic["severity"] = finding.severity == Severity::Error ? 1 : 2;
        diagnostic["source"] = "bardolex-lint";
        diagnostic["message"] = finding.message;
        if (finding.notes.empty()) continue;
        Json& related = diagnostic["relatedInformation"] = Json::array();
        // Notes and their lines are two lists of equal length, paired by index.
        for (std::size_t i = 0; i < finding.notes.size(); ++i) {
            Json& note = related.emplace_back(Json::object());
            note["location"] =
                location(document, text.lineRange(text.editorLine(finding.noteLines[i]), encoding));
            note["message"] = finding.notes[i];
        }
    }
    return list;
}

namespace {

// Sets the numbers of a range already in JSON, which allocates nothing.
void setRange(Json& json, const Range& range) {
    Json& start = json["start"];
    Json& end = json["end"];
    start["line"] = range.start.line;
    start["character"] = range.start.character;
    end["line"] = range.end.line;
    end["character"] = range.end.character;
}

}  // namespace

// Moves the ranges of a list that `diagnostics` built earlier, leaving messages and severities
// alone. The document's findings must equal those the list was built from, in number, order and
// notes, as `sameFindings` tests, because entries are reached by index. Ranges can still be out of
// date then: typing in a line can move its end without changing its finding.
void updateRanges(Json& list, const Document& document, Encoding encoding) {
    const Text& text = document.text();
    const std::vector<Finding>& findings = document.findings();
    for (std::size_t i = 0; i < findings.size(); ++i) {
        Json& diagnostic = list[i];
        setRange(diagnostic["range"], text.lineRange(text.editorLine(findings[i].line), encoding));
        for (std::size_t n = 0; n < findings[i].notes.size(); ++n) {
            setRange(diagnostic["relatedInformation"][n]["location"]["range"],
                     text.lineRange(text.editorLine(findings[i].noteLines[n]), encoding));
        }
    }
}

// Both ends are passed to `std::equal`, so lists of different lengths compare as unequal instead
// of being read past the end. The order of the findings counts too.
bool sameFindings(const std::vector<Finding>& a, const std::vector<Finding>& b) {
    return std::equal(
        a.begin(), a.end(), b.begin(), b.end(), [](const Finding& x, const Finding& y) {
            return x.line == y.line && x.severity == y.severity && x.message == y.message &&
                   x.notes == y.notes && x.noteLines == y.noteLines;
        });
}

// Picks one kind of offer from the text left of the cursor: section keywords, type names,
// placeholders or gender markers. The first branch whose condition holds decides, even if it then
// finds nothing to offer, so a started type name is handled before the section is looked at.
Json completion(const Document& document, Encoding encoding, Position position) {
    const Text& text = document.text();
    const Scan& scan = document.scan();
    const std::size_t offset = text.offsetOf(position, encoding);
    const Position here = text.positionOf(offset, Encoding::Utf8);
    const std::int64_t line = here.line;
    const std::size_t start = text.lineStart(line);
    const std::string_view whole = text.line(line);
    const std::string_view before = whole.substr(0, offset - start);
    // The column counts bytes from the start of the line. The range ends at the cursor, so
    // whatever stands to its right is kept.
    const auto rangeFrom = [&](std::size_t column) {
        return text.rangeOf(start + column, offset, encoding);
    };
    Json items = Json::array();
    bool incomplete = false;

    // Inside a comment line nothing is offered. With the cursor in front of the semicolon `before`
    // is empty, and the keywords come up.
    if (!before.empty() && before.front() == ';')
        return {{"isIncomplete", false}, {"items", items}};

    // An empty beginning or `&` followed by capitals alone: `&VE` qualifies, `&Ve` doesn't.
    const bool keywordLike =
        before.empty() || (before.front() == '&' &&
                           allOf(before.substr(1), [](char c) { return c >= 'A' && c <= 'Z'; }));
    const std::optional<Kind> section = sectionAt(scan, line);
    const std::size_t slash = before.rfind('/');
    const std::size_t star = before.rfind('*');
    const std::size_t open = before.rfind('(');

    if (keywordLike) {
        for (const Keyword& keyword : kKeywords) {
            const Section& s = scan.sections[static_cast<std::size_t>(keyword.kind)];
            // A keyword the file already has sorts under "1", a missing one under "0", so the
            // missing ones head the list.
            const bool present = (keyword.start ? s.start : s.end) >= 0;
            const KindWords& words = kKindWords[static_cast<std::size_t>(keyword.kind)];
            items.push_back(completionItem(
                std::string(keyword.text), kCompletionKeyword,
                std::string(keyword.start ? "starts" : "ends") + " the " + words.name + " section",
                words.holds, rangeFrom(0), std::string(keyword.text),
                std::string(present ? "1" : "0").append(keyword.text)));
        }
    } else if (slash != std::string_view::npos &&
               allOf(before.substr(slash + 1), [](char c) { return c != ' ' && c != '\t'; })) {
        const std::string_view typed = before.substr(slash + 1);
        // Avoids a doubled slash: with the cursor behind `/per` the insertion is `person/`, but
        // with a slash right after the cursor it is `person` alone.
        const bool closed = offset < start + whole.size() && whole[offset - start] == '/';
        for (std::size_t i = 0; i < scan.names.size(); ++i) {
            const std::string inner = innerOf(scan.names[i]);
            // A name with a blank inside is not offered, and typing a blank after the slash leaves
            // this branch anyway.
            if (inner.empty() || inner.find_first_of(" \t") != std::string::npos) continue;
            // Up to the limit all names are sent, whatever has been typed. Above it they are
            // narrowed to those that begin with the typed text, so that the limit cuts among
            // matching names.
            if (scan.names.size() > kMostCompletions && !inner.starts_with(typed)) continue;
            // Reached only when one more name would follow the thousandth, so a list of exactly
            // 1000 still counts as complete. An incomplete one makes the editor ask again as
            // typing goes on.
            if (items.size() == kMostCompletions) {
                incomplete = true;
                break;
            }
            items.push_back(completionItem(
                inner, kCompletionTypeParameter,
                scan.names[i] + ": written " +
                    plural(static_cast<std::int64_t>(scan.usesOf[i].size()), "time", "times"),
                {}, rangeFrom(slash + 1), closed ? inner : inner + "/"));
        }
    } else if (section == Kind::Verbs && whole.find('/') == std::string_view::npos &&
               star != std::string_view::npos &&
               allOf(before.substr(star + 1), [](char c) { return c >= 'a' && c <= 'z'; })) {
        // The range starts at the last star, so the star is replaced along with the letters: in
        // `*sub loves *o` the edit covers `*o` from column 11. Lines with a slash were kept out by
        // the condition, since verb headers contain slashes.
        for (const PlaceholderWords& placeholder : kPlaceholderWords) {
            items.push_back(completionItem(std::string(placeholder.name), kCompletionVariable,
                                           "placeholder",
                                           std::string("Writes ") + placeholder.says + ".",
                                           rangeFrom(star), std::string(placeholder.name)));
        }
    } else if ((section == Kind::Nouns || section == Kind::Qualities) &&
               before.find('/') == std::string_view::npos) {
        // A half-typed marker is replaced from its parenthesis, otherwise the marker is inserted
        // at the cursor. Both `the king(h` and `the king` give 8. After `the king(he)` the closing
        // parenthesis fails the letter test, so the whole text is searched for a marker below and
        // nothing more is offered.
        const std::size_t from =
            open != std::string_view::npos &&
                    allOf(before.substr(open + 1), [](char c) { return c >= 'a' && c <= 'z'; })
                ? open
                : before.size();
        const bool hasMarker =
            std::any_of(kMarkers.begin(), kMarkers.end(), [&](std::string_view m) {
                return before.substr(0, from).find(m) != std::string_view::npos;
            });
        // Zero means the line begins with the parenthesis, so there is no noun text for a marker
        // to follow.
        if (from > 0 && !hasMarker) {
            for (std::size_t i = 0; i < kMarkers.size(); ++i) {
                items.push_back(completionItem(std::string(kMarkers[i]), kCompletionEnumMember,
                                               "gender marker",
                                               std::string("Pronouns: ") + kMarkerWords[i] + ".",
                                               rangeFrom(from), std::string(kMarkers[i])));
            }
        }
    }
    return {{"isIncomplete", incomplete}, {"items", std::move(items)}};
}

// Tries a type name first, then a keyword line, a placeholder and a gender marker. Each case fills
// in the text and the range; if the text stays empty, the answer is null and the editor shows
// nothing.
Json hover(const Document& document, Encoding encoding, Position position) {
    const Text& text = document.text();
    const Scan& scan = document.scan();
    const std::size_t offset = text.offsetOf(position, encoding);
    const std::int64_t line = text.positionOf(offset, Encoding::Utf8).line;
    const Role role = scan.roles[at(line)];
    if (role == Role::Comment || role == Role::Ignored) return nullptr;
    std::string value;
    std::optional<Range> range;

    if (const std::int64_t use = scan.useAt(line, offset); use >= 0) {
        const TypeUse& found = scan.uses[static_cast<std::size_t>(use)];
        const std::string& name = scan.names[found.name];
        std::int64_t nouns = 0, qualities = 0, headers = 0, subjects = 0, groups = 0;
        std::vector<std::int64_t> lines;
        bool moreLines = false;
        std::int64_t last = -1;
        // Counts lines by their role, while the total in the heading counts every use: a noun line
        // tagged `/thing/ /thing/` adds two to the total but one noun. Comparing with the last
        // line alone relies on `usesOf` listing the uses of one line next to each other.
        for (std::uint32_t index : scan.usesOf[found.name]) {
            const TypeUse& each = scan.uses[index];
            if (each.line == last) continue;  // a tag written twice counts once
            last = each.line;
            if (lines.size() < kHoverLines) {
                lines.push_back(each.line);
            } else {
                moreLines = true;
            }
            switch (scan.roles[at(each.line)]) {
                case Role::Noun:
                    ++nouns;
                    break;
                case Role::Quality:
                    ++qualities;
                    break;
                case Role::QualityHeader:
                    ++groups;
                    break;
                case Role::VerbHeader:
                    ++headers;
                    // A use begins behind its slash, so the subject type of a header starts at
                    // column 1. In `/person/thing/` that is `person`, while `thing` starts at
                    // column 8.
                    if (each.begin == text.lineStart(each.line) + 1) ++subjects;
                    break;
                default:
                    break;
            }
        }
        value = "**" + name + "**, a type name written " +
                plural(static_cast<std::int64_t>(scan.usesOf[found.name].size()), "time", "times") +
                "\n\n" + plural(nouns, "noun", "nouns") + ", " +
                plural(qualities, "quality", "qualities") + " and " +
                plural(headers, "verb header", "verb headers") + " (" + std::to_string(subjects) +
                " as subject type) use it";
        if (groups > 0)
            value += "; " + plural(groups, "quality header names", "quality headers name") + " it";
        value += "\n";
        for (std::int64_t each : lines) {
            // Lines count from 0 in the scan and from 1 in the text shown.
            value += "\n- line " + std::to_string(each + 1) + ": `" + shown(text.line(each)) + "`";
        }
        if (moreLines) value += "\n- …";
        range = useRange(document, encoding, found);
    } else if (role == Role::Keyword) {
        const std::string_view written = trimmedEnd(text.line(line));
        for (const Keyword& keyword : kKeywords) {
            if (keyword.text != written) continue;
            const auto k = static_cast<std::size_t>(keyword.kind);
            const Section& section = scan.sections[k];
            const KindWords& words = kKindWords[k];
            value = std::string("**") + std::string(keyword.text) + "** " +
                    (keyword.start ? "starts" : "ends") + " the " + words.name + " section.\n\n" +
                    words.holds;
            if (section.hasBody()) {
                std::int64_t members = 0;
                for (std::int64_t i = section.start + 1; i < section.end; ++i) {
                    const Role r = scan.roles[at(i)];
                    if (r == Role::Exclamation || r == Role::Noun || r == Role::Template ||
                        r == Role::Quality) {
                        ++members;
                    }
                }
                value += "\n\nLines " + std::to_string(section.start + 1) + " to " +
                         std::to_string(section.end + 1) + ": " +
                         plural(members, words.member, words.members) + ".";
            }
            range = text.lineRange(line, encoding);
        }
    } else if (const Mark* mark = markAt(scan.placeholders, line, offset)) {
        const std::string_view name(text.bytes().data() + mark->begin, mark->end - mark->begin);
        // If no entry matches, `value` stays empty and the range set below goes unused.
        for (const PlaceholderWords& placeholder : kPlaceholderWords) {
            if (placeholder.name == name)
                value = "**" + std::string(name) + "** writes " + placeholder.says + ".";
        }
        range = text.rangeOf(mark->begin, mark->end, encoding);
    } else if (const Mark* marker = markAt(scan.markers, line, offset)) {
        const std::string_view name(text.bytes().data() + marker->begin,
                                    marker->end - marker->begin);
        for (std::size_t i = 0; i < kMarkers.size(); ++i) {
            if (kMarkers[i] == name) {
                value = "**" + std::string(name) + "**, a gender marker: its pronouns are " +
                        kMarkerWords[i] + ".";
            }
        }
        range = text.rangeOf(marker->begin, marker->end, encoding);
    }
    if (value.empty()) return nullptr;
    Json answer = {{"contents", {{"kind", "markdown"}, {"value", value}}}};
    if (range) answer["range"] = toJson(*range);
    return answer;
}

// A type name has no declaration of its own, so its first use in the file stands in for one.
// `references` and `semanticTokens` follow the same convention.
Json definition(const Document& document, Encoding encoding, Position position) {
    const std::int64_t use = useAt(document, encoding, position);
    if (use < 0) return nullptr;
    const Scan& scan = document.scan();
    const TypeUse& first =
        scan.uses[scan.usesOf[scan.uses[static_cast<std::size_t>(use)].name].front()];
    return location(document, useRange(document, encoding, first));
}

Json references(const Document& document, Encoding encoding, Position position,
                bool withDefinition) {
    const std::int64_t use = useAt(document, encoding, position);
    if (use < 0) return nullptr;
    const Scan& scan = document.scan();
    const auto& all = scan.usesOf[scan.uses[static_cast<std::size_t>(use)].name];
    Json list = Json::array();
    // Entry 0 is the use that `definition` jumps to, so it is dropped when the editor asks for
    // references without the definition.
    for (std::size_t i = withDefinition ? 0 : 1; i < all.size(); ++i) {
        list.push_back(location(document, useRange(document, encoding, scan.uses[all[i]])));
    }
    return list;
}

// The range and the placeholder both leave out the slashes, matching the edits that `rename`
// makes.
Json prepareRename(const Document& document, Encoding encoding, Position position) {
    const std::int64_t use = useAt(document, encoding, position);
    if (use < 0) return nullptr;
    const Scan& scan = document.scan();
    const TypeUse& found = scan.uses[static_cast<std::size_t>(use)];
    return {{"range", toJson(useRange(document, encoding, found))},
            {"placeholder", innerOf(scan.names[found.name])}};
}

// Replaces the text between the slashes at every use of the name under the cursor. The new name is
// checked first, so a refused name produces an error and no edits.
Answer rename(const Document& document, Encoding encoding, Position position, std::string newName) {
    const std::int64_t use = useAt(document, encoding, position);
    if (use < 0) return Answer::error(kRequestFailed, "only a type name can be renamed here");
    // A name given with its slashes is accepted, so `/person/` becomes `person`. The size test
    // keeps a lone `/` from counting as both ends; it is refused below for its slash, and `//` for
    // being empty.
    if (newName.size() >= 2 && newName.front() == '/' && newName.back() == '/') {
        newName = newName.substr(1, newName.size() - 2);
    }
    const bool blankEnds = !newName.empty() && (newName.front() == ' ' || newName.front() == '\t' ||
                                                newName.back() == ' ' || newName.back() == '\t');
    const auto bad = std::find_if(newName.begin(), newName.end(), [](char c) {
        // Where `char` is signed, the bytes of a letter such as é are negative and would pass for
        // control characters without the cast.
        const auto byte = static_cast<unsigned char>(c);
        return c == '/' || c == '(' || c == ')' || byte < 0x20 || byte == 0x7F;
    });
    if (newName.empty() || blankEnds || bad != newName.end()) {
        return Answer::error(kRequestFailed,
                             "\"" + newName +
                                 "\" is no good type name: write the text between the slashes, "
                                 "without \"/\", \"(\", \")\" or control characters and without "
                                 "blanks at either end, as in \"person\"");
    }
    const Scan& scan = document.scan();
    const std::uint32_t name = scan.uses[static_cast<std::size_t>(use)].name;
    const std::string slashed = "/" + newName + "/";
    Json edits = Json::array();
    // Renaming to the same name succeeds with an empty list of edits. Without this test the lookup
    // below would find the name itself and refuse it.
    if (slashed != scan.names[name]) {
        // After a join the uses of both names would look alike, and renaming back could not part
        // them again.
        if (scan.nameIndex.count(slashed) != 0) {
            return Answer::error(kRequestFailed,
                                 "\"" + slashed +
                                     "\" is already a type name of this file: renaming \"" +
                                     scan.names[name] + "\" to it would join the two");
        }
        for (std::uint32_t index : scan.usesOf[name]) {
            edits.push_back({{"range", toJson(useRange(document, encoding, scan.uses[index]))},
                             {"newText", newName}});
        }
    }
    return Answer(Json{{"changes", {{document.uri(), std::move(edits)}}}});
}

// Builds one symbol per started section, with the verb or quality headers inside it as children.
// Clients that can't show a tree get the same entries as a flat list, each child naming its
// section as the container.
Json documentSymbols(const Document& document, Encoding encoding, bool hierarchical) {
    const Text& text = document.text();
    const Scan& scan = document.scan();
    Json symbols = Json::array();
    const auto lines = [&](std::int64_t first, std::int64_t last) {
        return Range{text.lineRange(first, encoding).start, text.lineRange(last, encoding).end};
    };
    for (std::size_t k = 0; k < kKinds; ++k) {
        const Section& section = scan.sections[k];
        if (section.start < 0) continue;
        // A section without a body shrinks to its keyword line, so the loops below find no members
        // and no groups in it.
        const std::int64_t end = section.hasBody() ? section.end : section.start;
        const KindWords& words = kKindWords[k];
        std::int64_t members = 0;
        Json children = Json::array();
        for (std::int64_t i = section.start + 1; i < end; ++i) {
            const Role role = scan.roles[at(i)];
            if (role == Role::Exclamation || role == Role::Noun || role == Role::Template ||
                role == Role::Quality) {
                ++members;
            }
        }
        const auto addGroups = [&](const std::vector<Group>& groups, int kind, const char* one,
                                   const char* many) {
            for (const Group& group : groups) {
                // The scan lists the groups of the whole file; those with a header outside this
                // body are passed over.
                if (group.header <= section.start || group.header >= end) continue;
                children.push_back(
                    {{"name", std::string(trimmedEnd(text.line(group.header)))},
                     {"detail", plural(group.members, one, many)},
                     {"kind", kind},
                     {"range", toJson(lines(group.header, group.last))},
                     {"selectionRange", toJson(text.lineRange(group.header, encoding))}});
            }
        };
        if (k == static_cast<std::size_t>(Kind::Verbs))
            addGroups(scan.verbGroups, kSymbolFunction, "template", "templates");
        if (k == static_cast<std::size_t>(Kind::Qualities)) {
            addGroups(scan.qualityGroups, kSymbolClass, "quality", "qualities");
        }
        // Two entries a kind, in the order of `Kind` and with the start keyword first, are what
        // this index expects of `kKeywords`: kind 2 reads entry 4.
        Json symbol = {{"name", std::string(kKeywords[k * 2].text)},
                       {"detail", std::string(words.title) + ": " +
                                      plural(members, words.member, words.members)},
                       {"kind", kSymbolNamespace},
                       {"range", toJson(lines(section.start, end))},
                       {"selectionRange", toJson(text.lineRange(section.start, encoding))}};
        if (hierarchical) {
            symbol["children"] = std::move(children);
            symbols.push_back(std::move(symbol));
            continue;
        }
        const std::string container = symbol["name"];
        symbols.push_back({{"name", symbol["name"]},
                           {"kind", kSymbolNamespace},
                           {"location", location(document, lines(section.start, end))}});
        // Children go right after their section, and their ranges are taken over from the nested
        // form built above.
        for (Json& child : children) {
            symbols.push_back({{"name", child["name"]},
                               {"kind", child["kind"]},
                               {"containerName", container},
                               {"location", {{"uri", document.uri()}, {"range", child["range"]}}}});
        }
    }
    return symbols;
}

Json foldingRanges(const Document& document) {
    const Scan& scan = document.scan();
    Json ranges = Json::array();
    for (const Section& section : scan.sections) {
        if (section.hasBody())
            ranges.push_back(
                {{"startLine", section.start}, {"endLine", section.end}, {"kind", "region"}});
    }
    for (const auto* groups : {&scan.verbGroups, &scan.qualityGroups}) {
        for (const Group& group : *groups) {
            // A header with nothing under it has no lines to fold away.
            if (group.last > group.header)
                ranges.push_back({{"startLine", group.header}, {"endLine", group.last}});
        }
    }
    // Runs of comment lines, blank lines among them.
    const auto count = static_cast<std::int64_t>(scan.roles.size());
    for (std::int64_t i = 0; i < count;) {
        if (scan.roles[at(i)] != Role::Comment) {
            ++i;
            continue;
        }
        std::int64_t last = i;
        std::int64_t j = i + 1;
        for (; j < count &&
               (scan.roles[at(j)] == Role::Comment || scan.roles[at(j)] == Role::Ignored);
             ++j) {
            if (scan.roles[at(j)] == Role::Comment) last = j;
        }
        if (last > i) ranges.push_back({{"startLine", i}, {"endLine", last}, {"kind", "comment"}});
        i = j;
    }
    return ranges;
}

// Offers the fixes for findings on the lines that `range` touches. The diagnostics are built for
// the whole file, so that `all[i]` is the entry for finding i and can be attached to its action.
Json codeActions(const Document& document, Encoding encoding, const Range& range) {
    const Text& text = document.text();
    const Json all = diagnostics(document, encoding);
    Json actions = Json::array();
    const std::vector<Finding>& findings = document.findings();
    for (std::size_t i = 0; i < findings.size(); ++i) {
        const std::int64_t line = text.editorLine(findings[i].line);
        // Columns are ignored: a cursor anywhere in the line brings up its fixes.
        if (line < range.start.line || line > range.end.line) continue;
        const std::string_view written = text.line(line);
        for (const Fix& fix : fixesFor(findings[i], written)) {
            const std::size_t start = text.lineStart(line);
            // A fix counts its offsets in bytes from the start of the line, and its end is held to
            // the line's length. An end of `kWithLineBreak` reaches to the start of the next line
            // instead, so the line break goes too; on the last line it reaches to the end of the
            // text.
            std::size_t end = start + std::min(fix.edit.end, written.size());
            if (fix.edit.end == kWithLineBreak) {
                end = line + 1 < text.lineCount() ? text.lineStart(line + 1) : text.bytes().size();
            }
            const Json edit = {
                {"range", toJson(text.rangeOf(start + fix.edit.begin, end, encoding))},
                {"newText", fix.edit.text}};
            actions.push_back({{"title", fix.title},
                               {"kind", "quickfix"},
                               {"isPreferred", true},
                               {"diagnostics", Json::array({all[i]})},
                               {"edit", {{"changes", {{document.uri(), Json::array({edit})}}}}}});
        }
    }
    return actions;
}

// Gathers comments, keywords, type names, placeholders and markers as byte ranges, sorts them by
// their start, and writes each as five numbers relative to the token before. The types 0 to 4 and
// the modifier bit are indices into the legend the client was given, so both sides must keep the
// same order.
Json semanticTokens(const Document& document, Encoding encoding) {
    const Text& text = document.text();
    const Scan& scan = document.scan();
    struct Token {
        std::size_t begin;
        std::size_t end;
        int type;
        int modifiers;
    };
    std::vector<Token> tokens;
    const auto count = static_cast<std::int64_t>(scan.roles.size());
    for (std::int64_t i = 0; i < count; ++i) {
        const Role role = scan.roles[at(i)];
        if (role == Role::Comment || role == Role::Keyword) {
            const std::size_t start = text.lineStart(i);
            const std::size_t length =
                role == Role::Comment ? text.line(i).size() : trimmedEnd(text.line(i)).size();
            tokens.push_back({start, start + length, role == Role::Comment ? 0 : 1, 0});
        }
    }
    for (std::size_t i = 0; i < scan.uses.size(); ++i) {
        const TypeUse& use = scan.uses[i];
        // An empty name, as in `//`, has no text to colour. The modifier marks the first use of a
        // name, the one that `definition` leads to.
        if (use.end > use.begin) {
            tokens.push_back({use.begin, use.end, 2, scan.usesOf[use.name].front() == i ? 1 : 0});
        }
    }
    for (const Mark& mark : scan.placeholders) tokens.push_back({mark.begin, mark.end, 3, 0});
    for (const Mark& mark : scan.markers) tokens.push_back({mark.begin, mark.end, 4, 0});
    std::sort(tokens.begin(), tokens.end(),
              [](const Token& a, const Token& b) { return a.begin < b.begin; });

    std::vector<std::int64_t> data;
    data.reserve(tokens.size() * 5);
    Position previous;
    std::size_t reached = 0;
    std::int64_t line = 0;
    for (const Token& token : tokens) {
        if (token.begin < reached) continue;  // a marker inside a type name: the name wins
        reached = token.end;
        // The tokens come in text order, so the line is found by walking on.
        while (line + 1 < text.lineCount() && text.lineStart(line + 1) <= token.begin) ++line;
        const std::string_view written = text.line(line);
        const std::size_t start = text.lineStart(line);
        // A token that runs past the end of its line is left out, since its length is counted
        // within one line.
        if (token.end > start + written.size()) continue;
        const Position from{line, unitsOf(written.substr(0, token.begin - start), encoding)};
        const Position to{line, from.character + unitsOf(written.substr(token.begin - start,
                                                                        token.end - token.begin),
                                                         encoding)};
        if (to.character <= from.character) continue;
        data.push_back(from.line - previous.line);
        data.push_back(from.line == previous.line ? from.character - previous.character
                                                  : from.character);
        data.push_back(to.character - from.character);
        data.push_back(token.type);
        data.push_back(token.modifiers);
        // Moves on only for tokens that were sent: the client adds up the differences and knows
        // nothing of the skipped ones.
        previous = from;
    }
    return {{"data", std::move(data)}};
}

// Loads the text afresh for each request and releases the poet before returning. Messages and the
// poem come from the library and are handed back through `bardolex_free` once the answer has its
// copy.
Answer poem(const Document& document, std::uint32_t seed, std::int32_t lines, std::int32_t width) {
    const std::string& bytes = document.text().bytes();
    bardolex_poet* poet = nullptr;
    char* message = nullptr;
    if (bardolex_load(bytes.data(), bytes.size(), &poet, &message) != BARDOLEX_OK) {
        // The message is turned into an answer before it is freed. A failure that leaves it null
        // is reported as lack of memory.
        Answer answer =
            Answer::error(kRequestFailed, message != nullptr ? message : "out of memory");
        bardolex_free(message);
        return answer;
    }
    char* written = nullptr;
    std::size_t length = 0;
    const int status = bardolex_compose(poet, seed, lines, width, &written, &length, &message);
    // Closing before the status is looked at covers success and failure alike.
    bardolex_close(poet);
    if (status != BARDOLEX_OK) {
        Answer answer =
            Answer::error(kRequestFailed, message != nullptr ? message : "out of memory");
        bardolex_free(message);
        return answer;
    }
    // The text is built from the pointer and the length, before the buffer is freed.
    Answer answer(Json{{"number", bardolex_number(seed)}, {"text", std::string(written, length)}});
    bardolex_free(written);
    return answer;
}

}  // namespace bardolex::lsp
