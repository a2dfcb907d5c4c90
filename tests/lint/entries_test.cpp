/*
 * Runs the checks of exclamations, nouns and qualities on small poet files and compares their
 * findings as one whole text, so wording, order and line numbers all count. The helper entriesOf
 * passes the three checks to checkedEntries and returns the findings together with the vocabulary
 * gathered, which the first test then looks into.
 */
#include "lint/entries.h"

#include <gtest/gtest.h>

#include <string>

#include "lint/checked_entries.h"

namespace bardolex {

namespace {

Checked entriesOf(const std::string& text) {
    return checkedEntries(text, [](const PreparedFile& file, const Structure& structure,
                                   Vocabulary& vocabulary, Findings& findings) {
        // checkedEntries writes the findings in the order of their list, unsorted, so the order of
        // these calls shows in the expected texts.
        checkExclamations(file, structure, findings);
        checkNouns(file, structure, vocabulary, findings);
        checkQualities(file, structure, vocabulary, findings);
    });
}

TEST(CheckEntriesTest, WhatALoadWouldHold) {
    const Checked checked = entriesOf(
        "&EXCLAMATIONS\nO\n&ENDEXCLAMATIONS\n&NOUNS\nthe king(he) /person/\n"
        "the lovers(they) /thing/person/\nbad\n&ENDNOUNS\n&QUALITIES\n/person/\n"
        "heart(it) /thing/\n/person/\nsoul(we) /thing/\n&ENDQUALITIES\n&VERBS\n&ENDVERBS\n");
    EXPECT_EQ(checked.findings,
              "f:7: error: the noun line \"bad\" has no gender marker: write one of (he), (she), "
              "(it), (they), (i), (we) right after its text (bardolex: \"Couldnt find genda of "
              "noun\")\n"
              "f:7: error: the noun line \"bad\" names no type: it holds no \"/\"; give it a type "
              "tag such as \"/thing/\" (bardolex: \"No types found for verb\\b\")\n"
              "f:12: warning: the type \"/person/\" already has qualities under line 10; this "
              "group replaces them\n");
    const Vocabulary& vocabulary = checked.vocabulary;
    // Three noun lines give two nouns: "bad", with neither gender nor type, is reported twice and
    // left out.
    ASSERT_EQ(vocabulary.nouns.size(), 2u);
    EXPECT_EQ(vocabulary.nouns[1].text, "the lovers");
    EXPECT_EQ(vocabulary.nouns[1].gender, Gender::They);
    // /person/ first appears before /thing/, so it has the higher index.
    EXPECT_EQ(vocabulary.nouns[1].types, (std::vector<std::int32_t>{0, 1}));
    // Counted from 0, unlike the findings: the lovers stand on the sixth line of the text.
    EXPECT_EQ(vocabulary.nouns[1].line, 5);
    // A replaced group stays in the list with its flag set, so both /person/ groups are here, the
    // later one holding the soul.
    ASSERT_EQ(vocabulary.qualities.size(), 2u);
    EXPECT_TRUE(vocabulary.qualities[0].replaced);
    EXPECT_FALSE(vocabulary.qualities[1].replaced);
    EXPECT_EQ(vocabulary.qualities[1].qualities.front().gender, Gender::We);
}

// The warning names what it found: a space, a tab, or "blanks" for a tab and a space together, and
// the quoted line shows a tab as \t. Only the exclamation and the noun are told about the lost
// capital; the quality's warning leaves that out.
TEST(CheckEntriesTest, BlanksInFront) {
    const Checked checked = entriesOf(
        "&EXCLAMATIONS\n\t O\n&ENDEXCLAMATIONS\n&NOUNS\n the king(he) /person/\n&ENDNOUNS\n"
        "&QUALITIES\n/person/\n\theart(it) /person/\n&ENDQUALITIES\n&VERBS\n&ENDVERBS\n");
    EXPECT_EQ(checked.findings,
              "f:2: warning: the exclamation \"\\t O\" begins with blanks, which show in the poem "
              "and keeps the line it begins from starting with a capital: take them out\n"
              "f:5: warning: the noun line \" the king(he) /person/\" begins with a space, which "
              "shows in the poem and keeps the line it begins from starting with a capital: take "
              "it out\n"
              "f:9: warning: the quality line \"\\theart(it) /person/\" begins with a tab, which "
              "shows in the poem: take it out\n");
}

}  // namespace

}  // namespace bardolex
