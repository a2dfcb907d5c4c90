// The loader's steps that lint shares, as lint uses them: numbered line
// preparation, type names without a type array, and blocks given back.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "driver/tracked_memory.h"
#include "lint/lint.h"
#include "poet/lines.h"
#include "poet/types.h"

namespace {

// Runs both preparations over the same text: the lines must agree, and the numbers must count
// dropped lines too. In the comment row the original lines are ;x, empty, blank, a, ;y and b, so
// the kept a and b get 4 and 6.
TEST(PrepareNumberedLinesTest, EachPreparedLineKnowsItsOriginalLine) {
    struct Row {
        const char* name;
        std::string text;
        std::vector<std::int32_t> numbers;
    };
    // What follows the last feed keeps an entry even when it is empty or a comment, so two fed
    // lines give a third number. The NUL row passes its length, as a plain literal would end at
    // the NUL.
    const Row rows[] = {
        {"empty text", "", {1}},
        {"final feed", "a\nb\n", {1, 2, 3}},
        {"no final feed", "a\nb", {1, 2}},
        {"comments and blank lines count", ";x\n\n \t\na\n;y\nb", {4, 6}},
        {"CR LF", "a\r\n\r\n;\r\nb\r\n", {1, 4, 5}},
        {"a lone CR ends no line", "a\rb\nc", {1, 2}},
        {"a dropped last line", "a\n;x", {1, 3}},
        {"a NUL ends the text", std::string("a\n\nb\0c\nd\n", 9), {1, 3}},
    };
    for (const Row& row : rows) {
        std::string numbered = row.text;
        std::string plain = row.text;
        std::vector<std::int32_t> numbers;
        const LineTable withNumbers = prepareNumberedLines(numbered.data(), numbers);
        const LineTable without = prepareLines(plain.data());
        EXPECT_EQ(numbers, row.numbers) << row.name;
        // The loop indexes both tables by one count, so a mismatch must stop the test here.
        ASSERT_EQ(withNumbers.count, without.count) << row.name;
        for (std::int32_t i = 0; i < without.count; ++i) {
            EXPECT_STREQ(withNumbers.lines[i], without.lines[i]) << row.name << " " << i;
        }
        trackedFree(withNumbers.lines);
        trackedFree(without.lines);
    }
}

// /royal/ stands on both lines but counts once. Names are found in the order /royal/, /male/,
// /female/ and indexed from the back, so the last new one gets 0.
TEST(CollectTypeNamesTest, NamesAndIndicesWithoutATypeArray) {
    const std::int32_t before = trackedBlockCount();
    std::string text = "x /royal/male/\ny /royal/female/";
    const LineTable table = prepareLines(text.data());
    TypeList types;
    collectTypeNames(table, types);
    EXPECT_EQ(types.count, 3);
    EXPECT_EQ(findType(types, "/female/"), 0);
    EXPECT_EQ(findType(types, "/male/"), 1);
    EXPECT_EQ(findType(types, "/royal/"), 2);
    releaseTypeNames(types);
    EXPECT_EQ(types.count, 0);
    EXPECT_EQ(findType(types, "/royal/"), -1);
    // The line table is a block apart from the names, so it is freed separately before the counts
    // are compared.
    trackedFree(table.lines);
    EXPECT_EQ(trackedBlockCount(), before);

    std::string none = "no names\n";
    const LineTable empty = prepareLines(none.data());
    // The released list is used again; with no name found it holds no block, so the counts match
    // without another release.
    collectTypeNames(empty, types);
    EXPECT_EQ(types.count, 0);
    trackedFree(empty.lines);
    EXPECT_EQ(trackedBlockCount(), before);
}

TEST(LintPoetTextTest, GivesBackEveryBlock) {
    const std::int32_t before = trackedBlockCount();
    for (const char* text :
         {"", "&NOUNS\nx(it) /a/b/\n&ENDNOUNS\n/c/\n",
          "&EXCLAMATIONS\nO\n&ENDEXCLAMATIONS\n&NOUNS\nx(it) /a/\n&ENDNOUNS\n"
          "&VERBS\n/a/a/\n*sub is *obj\n&ENDVERBS\n&QUALITIES\n&ENDQUALITIES\n"}) {
        lintPoetText(text);
        EXPECT_EQ(trackedBlockCount(), before) << text;
    }
}

}  // namespace
