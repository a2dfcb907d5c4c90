/*
 * Checks how lint finds the known name that a misspelt one probably meant. The edit distance ranks
 * the candidates, the allowance derived from the name's length rules out distant ones, and the
 * search returns the index of the best remaining candidate or -1.
 */
#include "lint/names.h"

#include <gtest/gtest.h>

#include <string_view>
#include <vector>

namespace bardolex {

namespace {

TEST(EditDistanceTest, InsertionsDeletionsReplacements) {
    struct Row {
        std::string_view a;
        std::string_view b;
        std::size_t distance;
    };
    // A replacement costs one edit, and so does a change of case, while swapped neighbours cost
    // two. From kitten to sitting it takes two replacements and one insertion.
    const Row rows[] = {
        {"", "", 0},
        {"/a/", "/a/", 0},
        {"", "/a/", 3},
        {"/thng/", "/thing/", 1},
        {"/Man/", "/man/", 1},
        {"/persn/", "/person/", 1},
        {"kitten", "sitting", 3},
        {"/ab/", "/ba/", 2},
        {"&ENDNOUN", "&ENDNOUNS", 1},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(editDistance(row.a, row.b), row.distance) << row.a << " " << row.b;
        EXPECT_EQ(editDistance(row.b, row.a), row.distance) << row.b << " " << row.a;
    }
}

TEST(NearestNameTest, TheClosestOtherNameTheFirstOfEquals) {
    const std::vector<std::string_view> names = {"/person/", "/thing/", "/thng/", "/sky/"};
    // The last argument is the index of the name itself, which is passed over; -1 passes over
    // none. Here /thng/ at 2 is skipped and /thing/, one edit away, wins.
    EXPECT_EQ(nearestName("/thng/", names, 2), 1);
    EXPECT_EQ(nearestName("/persn/", names, -1), 0);
    // /sky/ and /she/ are both one away from /shy/: the first of them wins.
    EXPECT_EQ(nearestName("/shy/", {"/spy/xx", "/sky/", "/she/"}, -1), 1);
    EXPECT_EQ(nearestName("/ab/", {"/xb/", "/ab/", "/ax/"}, 1), 0);
    EXPECT_EQ(nearestName("/a/", {"/a/"}, 0), -1);
    EXPECT_EQ(nearestName("/a/", {}, -1), -1);
}

TEST(NearestNameTest, OnlyANameCloseForItsLength) {
    // A transposition is two edits: near enough for five letters.
    EXPECT_EQ(nearestName("/thnig/", {"/thing/"}, -1), 0);
    EXPECT_EQ(nearestName("/robots/", {"/one/", "/thing/"}, -1), -1);
    // Two letters allow one edit and /xy/ needs two; three letters also allow one, which is enough
    // for /xbc/ below.
    EXPECT_EQ(nearestName("/ab/", {"/xy/"}, -1), -1);
    EXPECT_EQ(nearestName("/abc/", {"/xbc/"}, -1), 0);
}

TEST(EditsAllowedTest, AThirdOfTheLettersRoundedUp) {
    struct Row {
        std::string_view name;
        std::size_t edits;
    };
    // The slashes are not counted: /robots/ has six letters and allows 2, where eight characters
    // would allow 3.
    const Row rows[] = {{"/a/", 1},      {"/ab/", 1},      {"/abcd/", 2},    {"/thnig/", 2},
                        {"/robots/", 2}, {"/abcdefg/", 3}, {"&ENDNOUNS", 3}, {"", 0}};
    for (const Row& row : rows) EXPECT_EQ(editsAllowed(row.name), row.edits) << row.name;
}

}  // namespace

}  // namespace bardolex
