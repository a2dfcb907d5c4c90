#include "lint/finding.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace bardolex {

namespace {

TEST(FormatFindingTest, TheFormOfCompilers) {
    EXPECT_EQ(formatFinding("a.txt", {12, Severity::Error, "bad"}), "a.txt:12: error: bad\n");
    EXPECT_EQ(formatFinding("a.txt", {3, Severity::Warning, "odd"}), "a.txt:3: warning: odd\n");
    EXPECT_EQ(formatFinding("dir/a b.txt", {0, Severity::Error, "gone"}),
              "dir/a b.txt: error: gone\n");
}

TEST(FormatSummaryTest, CountsInTheSingularForOne) {
    EXPECT_EQ(formatSummary(0, 0), "0 errors, 0 warnings\n");
    EXPECT_EQ(formatSummary(1, 1), "1 error, 1 warning\n");
    EXPECT_EQ(formatSummary(2, 10), "2 errors, 10 warnings\n");
}

TEST(SortFindingsTest, ByLineTheFileFirstTiesInOrder) {
    std::vector<Finding> findings = {{7, Severity::Warning, "a"},
                                     {0, Severity::Error, "b"},
                                     {3, Severity::Error, "c"},
                                     {7, Severity::Error, "d"},
                                     {0, Severity::Warning, "e"}};
    sortFindings(findings);
    std::string order;
    for (const Finding& finding : findings) order += finding.message;
    EXPECT_EQ(order, "becad");
}

TEST(QuoteTest, OneLineOfText) {
    struct Row {
        const char* name;
        std::string text;
        std::size_t limit;
        std::string quoted;
    };
    const Row rows[] = {
        {"plain", "the king(he)", 60, "\"the king(he)\""},
        {"empty", "", 60, "\"\""},
        {"tab and control bytes", std::string("a\tb\x08\x7F\x01", 6), 60,
         "\"a\\tb\\x08\\x7F\\x01\""},
        {"8-bit bytes pass", "caf\xC3\xA9", 60, "\"caf\xC3\xA9\""},
        {"cut at the limit", "abcdefgh", 5, "\"abcde...\""},
        {"exactly the limit", "abcde", 5, "\"abcde\""},
        {"a character is not split", "abcd\xC3\xA9", 5, "\"abcd...\""},
    };
    for (const Row& row : rows) EXPECT_EQ(quote(row.text, row.limit), row.quoted) << row.name;
}

}  // namespace

}  // namespace bardolex
