/*
 * Checks the prepared form of a poet file and the findings recorded against it. Callers name a
 * line by its index among the kept lines, and the file turns that index into the original number
 * that findings, notes and references show.
 */
#include "lint/prepared.h"

#include <gtest/gtest.h>

#include <string>

#include "support/capture.h"

namespace bardolex {

namespace {

TEST(PreparedFileTest, LinesAsTheAuthorNumbersThemAndEveryBlockGivenBack) {
    // Stands outside the inner block, so the file is destroyed before the balance is asked for.
    const HeapBalance balance;
    {
        const PreparedFile file("; comment\n\nfirst /a/\r\n  \nsecond /b/a/\n");
        // The third entry is the empty rest after the final feed; the comment and the two blank
        // lines are dropped.
        ASSERT_EQ(file.table.count, 3);
        EXPECT_EQ(file.line(0), "first /a/");
        EXPECT_EQ(file.number(0), 3);
        EXPECT_EQ(file.line(1), "second /b/a/");
        EXPECT_EQ(file.number(1), 5);
        EXPECT_EQ(file.number(kWholeFile), 0);
        EXPECT_EQ(lineReference(file, 1), "line 5");
        // The name found last has index 0, as in the loader.
        ASSERT_EQ(file.names.size(), 2u);
        EXPECT_EQ(file.names[0], "/b/");
        EXPECT_EQ(file.names[1], "/a/");
    }
    EXPECT_TRUE(balance.givenBack());
}

TEST(FindingsTest, AnErrorQuotesWhatBardolexWrites) {
    const PreparedFile file("x\ny\n");
    Findings findings;
    warn(findings, file, 0, "odd");
    EXPECT_FALSE(findings.failed);
    // The quoted text is kept raw in its own field, while the message shows the backspace as an
    // escape and leaves out a final newline.
    Finding& error = fail(findings, file, 1, "bad", "No types found for verb\b");
    note(error, file, 0, "see here");
    fail(findings, file, kWholeFile, "worse", "Couldnt find &NOUNS\n");
    EXPECT_TRUE(findings.failed);
    ASSERT_EQ(findings.list.size(), 3u);
    EXPECT_EQ(findings.list[1].message, "bad (bardolex: \"No types found for verb\\b\")");
    EXPECT_EQ(findings.list[1].bardolex, "No types found for verb\b");
    // The note was given index 0 but stores the original line number, 1.
    EXPECT_EQ(findings.list[1].noteLines, std::vector<std::int32_t>{1});
    EXPECT_EQ(findings.list[2].message, "worse (bardolex: \"Couldnt find &NOUNS\")");
    EXPECT_EQ(findings.list[2].line, 0);
}

TEST(LeadingBlanksTest, NamedAsTheyAre) {
    EXPECT_EQ(leadingBlanks("word"), "");
    EXPECT_EQ(leadingBlanks(" word"), "a space");
    EXPECT_EQ(leadingBlanks("\tword"), "a tab");
    EXPECT_EQ(leadingBlanks(" \tword"), "blanks");
    // A single blank is named by its kind; two or more are just blanks, even with no word after
    // them.
    EXPECT_EQ(leadingBlanks("  "), "blanks");
}

}  // namespace

}  // namespace bardolex
