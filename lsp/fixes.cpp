/*
 * Turns the wording of a lint finding into edits that repair the line it is about. fixesFor tests
 * the message for known phrases one after another, takes the replacement out of its quotes where
 * the phrase carries one, and checks most edits against the line before offering them. The phrases
 * have to match the finding's text exactly, so rewording a message without changing it here makes
 * its fix silently disappear. Offsets count bytes of the line as passed in, and a message that
 * matches nothing gives an empty list.
 */
#include "lsp/fixes.h"

#include <algorithm>
#include <optional>

#include "lsp/scan.h"

namespace bardolex::lsp {

namespace {

bool starts(std::string_view text, std::string_view prefix) {
    return text.substr(0, prefix.size()) == prefix;
}

bool contains(std::string_view text, std::string_view part) {
    return text.find(part) != std::string_view::npos;
}

// The text in double quotes right after `lead` in `message`. Lint quotes
// texts with escapes and cuts long ones with "..."; a fix needs the bytes
// themselves, so such a text gives none.
std::optional<std::string> quotedAfter(std::string_view message, std::string_view lead) {
    // The lead has to include the opening quote, since the text is taken from its end up to the
    // next quote. With the lead `the type name "`, the message `the type name "Rose" occurs` gives
    // Rose. Two quotes in a row give an empty string rather than nullopt, which is why some
    // callers also test for empty.
    const std::size_t at = message.find(lead);
    if (at == std::string_view::npos) return std::nullopt;
    const std::size_t begin = at + lead.size();
    const std::size_t end = message.find('"', begin);
    if (end == std::string_view::npos) return std::nullopt;
    const std::string_view text = message.substr(begin, end - begin);
    if (contains(text, "\\") || text.ends_with("...")) return std::nullopt;
    return std::string(text);
}

std::size_t leadingBlanks(std::string_view line) {
    std::size_t n = 0;
    while (n < line.size() && (line[n] == ' ' || line[n] == '\t')) ++n;
    return n;
}

// The template as the loader completes it.
std::string completed(std::string_view line) {
    // The end is trimmed first so that " *obj" follows the last word directly: "loves " becomes
    // "*sub loves *obj". A placeholder already present stays where it is.
    std::string text(trimmedEnd(line));
    if (!contains(text, "*sub")) text = "*sub " + text;
    if (!contains(text, "*obj")) text += " *obj";
    return text;
}

}  // namespace

// The tests are independent, not alternatives, so one finding can collect several fixes. Each edit
// is measured against the unchanged line, so applying one can make the offsets of another stale.
std::vector<Fix> fixesFor(const Finding& finding, std::string_view line) {
    const std::string_view message = finding.message;
    // Edits that end here leave whatever trimmedEnd cuts off in place.
    const std::size_t content = trimmedEnd(line).size();
    std::vector<Fix> fixes;

    if (starts(message, "the file starts with a UTF-8 byte-order mark") &&
        starts(line, "\xEF\xBB\xBF")) {
        fixes.push_back({"Remove the byte-order mark", {0, 3, ""}});
    }
    if (contains(
            message,
            "occurs only once in the file, so it may be misspelt; the nearest other name is")) {
        const auto wrong = quotedAfter(message, "the type name \"");
        const auto right = quotedAfter(message, "the nearest other name is \"");
        // Without a wrong name this is npos, so the test of `at` below also guards the uses of
        // *wrong.
        const std::size_t at = wrong ? line.find(*wrong) : std::string_view::npos;
        if (right && at != std::string_view::npos) {
            fixes.push_back({"Change \"" + *wrong + "\" to \"" + *right + "\"",
                             {at, at + wrong->size(), *right}});
        }
    }
    // A line without leading blanks gets no fix, as the edit would remove nothing.
    if ((contains(message, " begins with a tab") || contains(message, " begins with blanks") ||
         contains(message, " begins with a space, which shows")) &&
        leadingBlanks(line) > 0) {
        fixes.push_back(
            {"Remove the blanks at the start of the line", {0, leadingBlanks(line), ""}});
    }
    if (contains(
            message,
            "ends with a blank, which shows in the poem: write the gender marker right after")) {
        const std::size_t open = line.find('(');
        if (open != std::string_view::npos) {
            // Walks back over the blanks before the first parenthesis: in "rose  (" open is 6 and
            // from stops at 4, so bytes 4 to 6 go.
            std::size_t from = open;
            while (from > 0 && (line[from - 1] == ' ' || line[from - 1] == '\t')) --from;
            if (from < open) {
                fixes.push_back({"Write the gender marker right after the text", {from, open, ""}});
            }
        }
    }
    if (starts(message, "the template \"") &&
        contains(message, "and the poem ends every line with a comma")) {
        const auto mark = quotedAfter(message, "\" ends with \"");
        // The line must really end with the mark, which also keeps content - mark->size() from
        // wrapping below zero. An empty mark would match every line.
        if (mark && !mark->empty() && trimmedEnd(line).ends_with(*mark)) {
            fixes.push_back(
                {"Remove the \"" + *mark + "\" at the end", {content - mark->size(), content, ""}});
        }
    }
    if (contains(message, "write the placeholders where they belong")) {
        fixes.push_back(
            {"Write the template as \"" + completed(line) + "\"", {0, content, completed(line)}});
    }
    if (contains(message, " is not the keyword \"")) {
        const auto keyword = quotedAfter(message, " is not the keyword \"");
        // The quoted word is offered only if it is in kKeywords.
        const bool known =
            keyword && std::any_of(kKeywords.begin(), kKeywords.end(),
                                   [&](const Keyword& k) { return k.text == *keyword; });
        if (known) {
            fixes.push_back({"Replace the line with \"" + *keyword + "\"", {0, content, *keyword}});
        }
    }
    if (starts(message, "the verb header \"") || starts(message, "the quality header \"")) {
        // The advice follows either a semicolon or a colon, so both forms are tried.
        auto header = quotedAfter(message, "; write \"");
        if (!header) header = quotedAfter(message, ": write \"");
        if (header && !header->empty()) {
            fixes.push_back({"Replace the header with \"" + *header + "\"", {0, content, *header}});
        }
    }
    if (contains(message, "\" is none, as markers are in lower case; write \"")) {
        const auto wrong = quotedAfter(message, "has no gender marker: \"");
        const auto right = quotedAfter(message, "in lower case; write \"");
        const std::size_t at = wrong ? line.find(*wrong) : std::string_view::npos;
        if (right && at != std::string_view::npos) {
            fixes.push_back({"Change \"" + *wrong + "\" to \"" + *right + "\"",
                             {at, at + wrong->size(), *right}});
        }
    }
    if (contains(message, "put \";\" in front of it to make it a comment")) {
        // Begin and end are equal, so this inserts without replacing anything.
        fixes.push_back({"Make the line a comment", {0, 0, ";"}});
    }
    if (contains(message,
                 "has no quality line under it: write at least one, or take the header out")) {
        // Taking the line break too leaves no empty line behind.
        fixes.push_back({"Remove the quality header", {0, kWithLineBreak, ""}});
    }
    return fixes;
}

}  // namespace bardolex::lsp
