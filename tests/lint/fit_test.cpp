#include "lint/fit.h"

#include <gtest/gtest.h>

#include <string>

#include "lint/entries.h"
#include "lint/verbs.h"

namespace bardolex {

namespace {

// The order matters: checkStructure finds the sections that the three checks after it read, and
// those fill the vocabulary that checkVocabulary judges.
std::string vocabularyOf(const std::string& text, bool complete = true) {
    const PreparedFile file(text);
    Findings findings;
    const Structure structure = checkStructure(file, findings);
    Vocabulary vocabulary;
    checkNouns(file, structure, vocabulary, findings);
    checkVerbs(file, structure, vocabulary, findings);
    checkQualities(file, structure, vocabulary, findings);
    // The texts leave out whole sections, which the earlier checks report. Dropping those findings
    // here leaves the result of checkVocabulary alone.
    findings.list.clear();
    checkVocabulary(file, vocabulary, complete, findings);
    sortFindings(findings.list);
    std::string written;
    for (const Finding& finding : findings.list) written += formatFinding("f", finding);
    return written;
}

const std::string kNeverShows =
    " fits no verb, as subject or as object: no verb header names one of its types, so it never "
    "shows in a poem\n";

TEST(CheckVocabularyTest, EachMisspeltNameWithWhatItBreaks) {
    EXPECT_EQ(vocabularyOf("&NOUNS\nthe king(he) /person/\nthe rose(it) /thing/\n"
                           "the moon(it) /thing/sky/\n&ENDNOUNS\n&VERBS\n/persn/sky/\n*sub a "
                           "*obj\n/person/sky/\n*sub b *obj\n/person/thnig/\n*sub c *obj\n"
                           "&ENDVERBS\n"),
              // /persn/ breaks its header only; /thnig/ its header and the rose too.
              "f:7: warning: the type name \"/persn/\" occurs only once in the file, so it may be "
              "misspelt; the nearest other name is \"/person/\"\n"
              "f:7: note: no noun or quality carries the subject type \"/persn/\", so the "
              "template under this verb header can never be used\n"
              "f:11: warning: the type name \"/thnig/\" occurs only once in the file, so it may be "
              "misspelt; the nearest other name is \"/thing/\"\n"
              "f:11: note: no noun or quality carries the object type \"/thnig/\", so the "
              "template under this verb header can never be used\n"
              "f:3: note: the noun \"the rose\"" +
                  kNeverShows);
}

TEST(CheckVocabularyTest, ANameLikeNoOtherStillOwnsWhatItAloneBreaks) {
    EXPECT_EQ(vocabularyOf("&NOUNS\nthe king(he) /person/\nthe robot(it) /robots/\n&ENDNOUNS\n"
                           "&VERBS\n/person/person/\n*sub a *obj\n&ENDVERBS\n"),
              "f:3: warning: the type name \"/robots/\" occurs only once in the file, so it may "
              "be misspelt\n"
              "f:3: note: the noun \"the robot\"" +
                  kNeverShows);
}

TEST(CheckVocabularyTest, WithErrorsTheNamesOnly) {
    // The robot fits no verb here either, but with `complete` false that note is left out and the
    // name's own warning remains.
    EXPECT_EQ(vocabularyOf("&NOUNS\nthe robot(it) /robots/\n&ENDNOUNS\n", false),
              "f:2: warning: the type name \"/robots/\" occurs only once in the file, so it may "
              "be misspelt\n");
}

TEST(CheckVocabularyTest, ASubjectOfBothVerbForms) {
    EXPECT_EQ(vocabularyOf("&NOUNS\nthe king(he) /person/\nwe(we) /person/\n&ENDNOUNS\n&VERBS\n"
                           "/person/person/\n*sub a *obj\n/person/person/\n*sub b *obj\n"
                           "&ENDVERBS\n"),
              "f:6: warning: the subject type \"/person/\" is carried both by nouns that take "
              "\"sings\", such as \"the king\" (line 2), and by nouns that take \"sing\", such as "
              "\"we\" (line 3): a template has one verb form, so it reads wrongly for one of "
              "them; give each kind a subject type of its own\n");
}

}  // namespace

}  // namespace bardolex
