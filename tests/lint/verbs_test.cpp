/*
 * Runs the verb check on small files, a noun of types /a/ and /b/ followed by a verbs section, and
 * compares the findings as one text, so their order, lines and exact wording all count. Both tests
 * build their input through the same helper; one looks at headers and at what reaches the
 * vocabulary, the other at punctuation that ends a template.
 */
#include "lint/verbs.h"

#include <gtest/gtest.h>

#include <string>

#include "lint/checked_entries.h"

namespace bardolex {

namespace {

// `body` becomes the verbs section, from line 2; the nouns give the types.
Checked verbsOf(const std::string& body) {
    return checkedEntries(
        "x(it) /a/b/\n&VERBS\n" + body + "&ENDVERBS\n",
        [](const PreparedFile& file, const Structure& structure, Vocabulary& vocabulary,
           Findings& findings) { checkVerbs(file, structure, vocabulary, findings); });
}

TEST(CheckVerbsTest, HeadersAndTheirTemplates) {
    const Checked checked = verbsOf("/a/b/\n*sub is *obj\n*sub was *obj\n/b/\n*sub fails\n/b/a/\n");
    // The templates under a faulty header count for no verb.
    EXPECT_EQ(checked.findings,
              "f:6: error: the verb header \"/b/\" names only one type, \"/b/\": a verb header "
              "names the subject type and then the object type, as in \"/person/thing/\" "
              "(bardolex: \"Corrupt verb data 2\")\n"
              "f:7: warning: the template \"*sub fails\" has no \"*obj\", so it is used as "
              "\"*sub fails *obj\": write the placeholders where they belong\n"
              "f:8: warning: the verb header \"/b/a/\" has no template under it, so it is not "
              "used\n");
    ASSERT_EQ(checked.vocabulary.verbs.size(), 1u);
    EXPECT_EQ(checked.vocabulary.verbs[0].header, 2);  // the prepared line's index
    EXPECT_EQ(checked.vocabulary.verbs[0].templates, 2);
}

TEST(CheckVerbsTest, PunctuationAtTheEndOfTheLineAsUsed) {
    struct Row {
        const char* name;
        std::string template_;
        std::string findings;
    };
    // The end is judged after completion: "*sub sleeps." becomes "*sub sleeps. *obj", so the
    // period is no longer last and only the missing placeholder is reported.
    const Row rows[] = {
        {"none", "*sub is *obj", ""},
        {"a semicolon", "*sub waits for *obj;",
         "f:4: warning: the template \"*sub waits for *obj;\" ends with \";\", and the poem ends "
         "every line with a comma (the last with a period), so the line shows \";,\": take the "
         "\";\" out\n"},
        {"completion puts the object after the period", "*sub sleeps.",
         "f:4: warning: the template \"*sub sleeps.\" has no \"*obj\", so it is used as \"*sub "
         "sleeps. *obj\": write the placeholders where they belong\n"},
        {"a question mark after the object", "does *sub love *obj?",
         "f:4: warning: the template \"does *sub love *obj?\" ends with \"?\", and the poem ends "
         "every line with a comma (the last with a period), so the line shows \"?,\": take the "
         "\"?\" out\n"},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(verbsOf("/a/b/\n" + row.template_ + "\n").findings, row.findings) << row.name;
    }
}

}  // namespace

}  // namespace bardolex
