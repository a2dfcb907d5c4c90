/*
 * Checks the two questions asked about a line: whether it is exactly a section keyword, and if
 * not, which keyword it comes close to. The two exclude each other, so an exact "&NOUNS" has no
 * look-alike.
 */
#include "lint/keywords.h"

#include <gtest/gtest.h>

#include <string>

namespace bardolex {

namespace {

TEST(ExactKeywordTest, WholeLinesOnly) {
    EXPECT_STREQ(exactKeyword("&NOUNS"), "&NOUNS");
    EXPECT_STREQ(exactKeyword("&ENDQUALITIES"), "&ENDQUALITIES");
    EXPECT_EQ(exactKeyword(" &NOUNS"), nullptr);
    EXPECT_EQ(exactKeyword("&NOUNS x"), nullptr);
    EXPECT_EQ(exactKeyword(""), nullptr);
}

TEST(KeywordLookAlikeTest, LinesThatComeCloseToAKeyword) {
    struct Row {
        std::string line;
        const char* keyword;  // null: no look-alike
    };
    // Case, blanks around or inside, trailing text and small misspellings are all forgiven, but
    // the "&" is needed: "NOUNS" is no look-alike. "&END VERB" is matched although it has both a
    // blank too many and an "S" too few.
    const Row rows[] = {
        {"&NOUNS", nullptr},
        {" &NOUNS", "&NOUNS"},
        {"\t&VERBS", "&VERBS"},
        {"&Qualities", "&QUALITIES"},
        {"&endverbs", "&ENDVERBS"},
        {"&NOUNS here", "&NOUNS"},
        {"&NOUNS:", "&NOUNS"},
        {"\xEF\xBB\xBF&EXCLAMATIONS", "&EXCLAMATIONS"},
        {"&ENDNOUN", "&ENDNOUNS"},
        {"&EXCLAMATION", "&EXCLAMATIONS"},
        {"&VERB", "&VERBS"},
        {"&VEBS", "&VERBS"},
        {"&END NOUNS", "&ENDNOUNS"},
        {"& QUALITIES", "&QUALITIES"},
        {"&end nouns here", "&ENDNOUNS"},
        {"&END_NOUNS", "&ENDNOUNS"},
        {"&END VERB", "&ENDVERBS"},
        {"&NOTE", nullptr},  // three away from &NOUNS
        {"& so", nullptr},
        {"NOUNS", nullptr},
        {"the king(he) /person/", nullptr},
        {"", nullptr},
    };
    for (const Row& row : rows) {
        const char* found = keywordLookAlike(row.line);
        // Null is turned into "none" on both sides, as a std::string cannot be made from a null
        // pointer.
        EXPECT_EQ(found == nullptr ? std::string("none") : found,
                  row.keyword == nullptr ? "none" : row.keyword)
            << row.line;
    }
}

}  // namespace

}  // namespace bardolex
