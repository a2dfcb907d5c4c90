#include "lint/finding.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace bardolex {

namespace {

TEST(FormatFindingTest, TheFormOfCompilers) {
    EXPECT_EQ(formatFinding("a.txt", makeFinding(12, Severity::Error, "bad")),
              "a.txt:12: error: bad\n");
    EXPECT_EQ(formatFinding("a.txt", makeFinding(3, Severity::Warning, "odd")),
              "a.txt:3: warning: odd\n");
    EXPECT_EQ(formatFinding("dir/a b.txt", makeFinding(0, Severity::Error, "gone")),
              "dir/a b.txt: error: gone\n");
}

TEST(FormatFindingTest, EachNoteALineOfItsOwnAtItsLine) {
    Finding finding = makeFinding(13, Severity::Warning, "cause");
    addNote(finding, 10, "one consequence");
    addNote(finding, 0, "another, of the whole file");
    EXPECT_EQ(formatFinding("a.txt", finding),
              "a.txt:13: warning: cause\n"
              "a.txt:10: note: one consequence\n"
              "a.txt: note: another, of the whole file\n");
}

// Past a hundred notes, and past a hundred findings of a kind, the rest are
// counted in a note of their own, after the finding's notes.
TEST(FormatFindingTest, WhatIsCountedRatherThanKeptIsANoteAtTheEnd) {
    Finding finding = makeFinding(5, Severity::Warning, "cause");
    // Of 103 notes the first 100 are kept, so note 100 is the last one printed and the other 3
    // appear as a number in a note without a line.
    for (int line = 1; line <= 103; ++line) addNote(finding, line, "note " + std::to_string(line));
    EXPECT_EQ(finding.notes.size(), 100u);
    // The lines come out of order on purpose: the range in the note must run from the lowest, 9,
    // to the highest, 2841214, and the note itself stands at the lowest, not at the 40 that came
    // first.
    for (const std::int32_t line : {40, 9, 2841214}) {
        countMore(finding, makeFinding(line, Severity::Warning, "again"));
    }
    const std::string text = formatFinding("a.txt", finding);
    EXPECT_TRUE(
        text.ends_with("a.txt:100: note: note 100\n"
                       "a.txt: note: and 3 more notes like the ones above\n"
                       "a.txt:9: note: and 3 more lines like this one, from line 9 to line "
                       "2841214\n"))
        << text;

    // A count of one reads "1 more line" and gives no range, as the note already stands at that
    // line. With two notes nothing is left out, so no "more notes" line appears.
    Finding once = makeFinding(5, Severity::Error, "cause");
    addNote(once, 1, "a");
    addNote(once, 2, "b");
    countMore(once, makeFinding(7, Severity::Error, "again"));
    EXPECT_EQ(formatFinding("a.txt", once),
              "a.txt:5: error: cause\na.txt:1: note: a\na.txt:2: note: b\n"
              "a.txt:7: note: and 1 more line like this one\n");
}

TEST(WithCommasTest, GroupsOfThree) {
    const std::pair<std::int64_t, const char*> rows[] = {
        {0, "0"},          {7, "7"},
        {999, "999"},      {1000, "1,000"},
        {65536, "65,536"}, {2841206, "2,841,206"},
        {-1234, "-1,234"}, {1000000000000, "1,000,000,000,000"},
    };
    for (const auto& [n, text] : rows) EXPECT_EQ(withCommas(n), text) << n;
}

TEST(FormatSummaryTest, CountsInTheSingularForOne) {
    EXPECT_EQ(formatSummary(0, 0), "0 errors, 0 warnings\n");
    EXPECT_EQ(formatSummary(1, 1), "1 error, 1 warning\n");
    EXPECT_EQ(formatSummary(2, 10), "2 errors, 10 warnings\n");
}

TEST(SortFindingsTest, ByLineTheFileFirstTiesInOrder) {
    std::vector<Finding> findings;
    for (const auto& [line, name] : {std::pair{7, "a"}, {0, "b"}, {3, "c"}, {7, "d"}, {0, "e"}}) {
        findings.push_back(makeFinding(line, Severity::Warning, name));
    }
    sortFindings(findings);
    std::string order;
    for (const Finding& finding : findings) order += finding.message;
    EXPECT_EQ(order, "becad");
}

TEST(QuoteTest, OneLineOfTextEveryByteVisible) {
    struct Row {
        const char* name;
        std::string text;
        std::size_t limit;
        std::string quoted;
    };
    // The limit counts bytes of the text, and the three dots come on top of it. In the last row
    // byte 5 is the first half of a two-byte letter, so the cut moves back to 4 bytes. The literal
    // with the no-break space is split before "b" because a hex escape would take the b as one
    // more digit.
    const Row rows[] = {
        {"plain", "the king(he)", 60, "\"the king(he)\""},
        {"empty", "", 60, "\"\""},
        {"tab, backspace and control bytes", std::string("a\tb\x08\x7F\x01", 6), 60,
         "\"a\\tb\\b\\x7F\\x01\""},
        {"letters of other languages pass", "caf\xC3\xA9 \xE6\x9C\x88", 60,
         "\"caf\xC3\xA9 \xE6\x9C\x88\""},
        {"a byte-order mark", "\xEF\xBB\xBF&NOUNS", 60, "\"\\uFEFF&NOUNS\""},
        {"a no-break space and a zero-width space",
         "a\xC2\xA0"
         "b\xE2\x80\x8B",
         60, "\"a\\u00A0b\\u200B\""},
        {"bytes that are no UTF-8", "caf\xE9 \xC3", 60, "\"caf\\xE9 \\xC3\""},
        {"an overlong form", "\xC0\xAF", 60, "\"\\xC0\\xAF\""},
        {"cut at the limit", "abcdefgh", 5, "\"abcde...\""},
        {"exactly the limit", "abcde", 5, "\"abcde\""},
        {"a character is not split", "abcd\xC3\xA9", 5, "\"abcd...\""},
    };
    for (const Row& row : rows) EXPECT_EQ(quote(row.text, row.limit), row.quoted) << row.name;
}

}  // namespace

}  // namespace bardolex
