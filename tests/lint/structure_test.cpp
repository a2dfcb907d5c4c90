/*
 * Checks how lint finds the section keywords of a poet file and what it says about missing,
 * misspelt, repeated or misplaced ones. A helper runs the steps in order: first whether the text
 * is a poet file at all, then the structure, then the lines outside the sections, which need the
 * structure found before. The findings are sorted and written as text, so the table compares
 * complete output, notes and order included. The check of the raw text is tested apart, because it
 * works on bytes that preparation drops.
 */
#include "lint/structure.h"

#include <gtest/gtest.h>

#include <string>

namespace bardolex {

namespace {

// Twelve lines, every keyword in place.
const std::string kSections =
    "&EXCLAMATIONS\nO\n&ENDEXCLAMATIONS\n&NOUNS\nthe king(he) /person/\n&ENDNOUNS\n"
    "&VERBS\n/person/person/\n*sub is *obj\n&ENDVERBS\n&QUALITIES\n&ENDQUALITIES\n";

// The findings of the structure step, as bardolex-lint writes them.
std::string structureOf(const std::string& text) {
    const PreparedFile file(text);
    Findings findings;
    std::string written;
    // A text refused here gets no structure check, so it yields this one finding instead of an
    // error for each absent section. The marker added to the output shows which path was taken.
    if (!checkIsPoetFile(file, findings)) {
        written += "not a poet file; ";
    } else {
        const Structure structure = checkStructure(file, findings);
        checkOutsideLines(file, structure, findings);
    }
    sortFindings(findings.list);
    for (const Finding& finding : findings.list) written += formatFinding("f", finding);
    return written;
}

// Works on its own copy, so kSections stays as it is, and replaces the first match only. The
// searched text must occur, since std::string::replace throws when find returns npos.
std::string replacedIn(std::string text, const std::string& from, const std::string& to) {
    return text.replace(text.find(from), from.size(), to);
}

TEST(CheckStructureTest, Keywords) {
    struct Row {
        const char* name;
        std::string text;
        std::string findings;
    };
    const Row rows[] = {
        {"every keyword in place", kSections, ""},
        {"both keywords of a section written slightly wrong",
         replacedIn(replacedIn(kSections, "&NOUNS\n", "&nouns\n"), "&ENDNOUNS", "&ENDNOUN"),
         "f:4: error: the line \"&nouns\" is not the keyword \"&NOUNS\", and no line is: a keyword "
         "stands alone on its line, in capitals, without blanks, from the first column (bardolex: "
         "\"Couldnt find &NOUNS\")\n"
         "f:6: error: the line \"&ENDNOUN\" is not the keyword \"&ENDNOUNS\", and no line is: a "
         "keyword stands alone on its line, in capitals, without blanks, from the first column "
         "(bardolex: \"Couldnt find &ENDNOUNS\")\n"},
        {"a start written wrong and no end at all",
         replacedIn(replacedIn(kSections, "&NOUNS\n", "&nouns\n"), "&ENDNOUNS\n", ""),
         "f: error: no line is exactly \"&ENDNOUNS\", which ends the nouns section (bardolex: "
         "\"Couldnt find &ENDNOUNS\")\n"
         "f:4: error: the line \"&nouns\" is not the keyword \"&NOUNS\", and no line is: a keyword "
         "stands alone on its line, in capitals, without blanks, from the first column (bardolex: "
         "\"Couldnt find &NOUNS\")\n"},
        {"a second section inside the body of another is only its lines",
         replacedIn(kSections, "*sub is *obj\n", "*sub is *obj\n&NOUNS\n&ENDNOUNS\n"),
         "f:10: warning: \"&NOUNS\" already stands on line 4, which counts; this one is an "
         "ordinary line\n"
         "f:11: warning: \"&ENDNOUNS\" already stands on line 6, which counts; this one is an "
         "ordinary line\n"},
        {"a byte-order mark before a blank first line", "\xEF\xBB\xBF \n" + kSections,
         "f:1: warning: the file starts with a UTF-8 byte-order mark (bytes EF BB BF), which is "
         "read as text: save the file without it\n"
         "f:1: note: with it, this line is not blank but an ordinary line\n"},
        {"a byte-order mark before a keyword that stands elsewhere too",
         kSections + "\xEF\xBB\xBF&VERBS\n",
         "f:13: warning: the line begins with a UTF-8 byte-order mark (bytes EF BB BF), which is "
         "read as text: take it out\n"
         "f:13: note: with it, this line is not the keyword \"&VERBS\" but an ordinary line; "
         "\"&VERBS\" on line 7 counts\n"},
        // The mark's line is a second look-alike of a keyword that no line is.
        {"a byte-order mark before a keyword that stands nowhere",
         replacedIn(kSections, "&NOUNS\nthe king(he) /person/\n",
                    "&nouns\nthe king(he) /person/\n\xEF\xBB\xBF&NOUNS\n"),
         "f:4: error: the line \"&nouns\" is not the keyword \"&NOUNS\", and no line is: a keyword "
         "stands alone on its line, in capitals, without blanks, from the first column (bardolex: "
         "\"Couldnt find &NOUNS\")\n"
         "f:7: note: the nouns section ends here and never starts\n"
         "f:6: warning: the line begins with a UTF-8 byte-order mark (bytes EF BB BF), which is "
         "read as text: take it out\n"
         "f:6: note: with it, this line is not the keyword \"&NOUNS\" but an ordinary line; no "
         "line is \"&NOUNS\"\n"},
        {"a byte-order mark before a line outside every section", kSections + "\xEF\xBB\xBFtitle\n",
         "f:13: warning: the line begins with a UTF-8 byte-order mark (bytes EF BB BF), which is "
         "read as text: take it out\n"
         "f:13: note: the line stands outside every section, so it is ignored\n"},
        {"lines outside every section, a keyword written twice among them",
         "title\n" + kSections + "&VERBS\n",
         "f:1: warning: the line \"title\" stands outside every section, so it is ignored; put "
         "\";\" in front of it to make it a comment\n"
         "f:14: warning: \"&VERBS\" already stands on line 8, which counts; this one is an "
         "ordinary line\n"},
        {"a look-alike alone makes a poet file", "&nouns\n",
         "f: error: no line is exactly \"&EXCLAMATIONS\" or \"&ENDEXCLAMATIONS\", so there is no "
         "exclamations section (bardolex: \"Couldnt find &EXCLAMATIONS\")\n"
         "f: error: no line is exactly \"&ENDNOUNS\", which ends the nouns section (bardolex: "
         "\"Couldnt find &ENDNOUNS\")\n"
         "f: error: no line is exactly \"&VERBS\" or \"&ENDVERBS\", so there is no verbs section "
         "(bardolex: \"Couldnt find &VERBS\")\n"
         "f: error: no line is exactly \"&QUALITIES\" or \"&ENDQUALITIES\", so there is no "
         "qualities section (bardolex: \"Couldnt find &QUALITIES\")\n"
         "f:1: error: the line \"&nouns\" is not the keyword \"&NOUNS\", and no line is: a keyword "
         "stands alone on its line, in capitals, without blanks, from the first column (bardolex: "
         "\"Couldnt find &NOUNS\")\n"},
        {"comments only", "; a\n;b\n\n",
         "not a poet file; f: error: the file is not a poet file: it is empty, or holds only "
         "comments and blank lines (bardolex: \"Couldnt allocate 0 bytes\")\n"},
    };
    // The whole text is compared, so a change to the wording or order of a finding has to be made
    // in the rows as well.
    for (const Row& row : rows) EXPECT_EQ(structureOf(row.text), row.findings) << row.name;
}

// Passes the text directly, without a PreparedFile, since preparation ends at the first NUL and
// would hide what follows it.
TEST(CheckRawTextTest, WhatPreparationHides) {
    Findings crs;
    checkRawText(std::string("a\r\rb\r\nc\r\n\0\0", 11), crs);
    EXPECT_EQ(crs.list.size(), 1u);
    EXPECT_EQ(crs.list.front().line, 1);
    Findings nul;
    checkRawText(std::string("a\nb\0c", 5), nul);
    ASSERT_EQ(nul.list.size(), 1u);
    EXPECT_EQ(nul.list.front().line, 2);
}

}  // namespace

}  // namespace bardolex
