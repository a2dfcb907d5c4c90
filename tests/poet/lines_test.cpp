/*
 * Checks how a poet's text is cut into a table of kept lines, how whole lines are looked up in
 * that table, and how kept lines are matched to their numbers in the original text. Preparing
 * works on the caller's own characters and takes from the registry only the block for the table,
 * so the text must outlive the table and the registry must be released last. Lookups run on a
 * prepared table and answer with line indices, the table's count standing for no match. The
 * numbered variant must give the same lines as the plain one, reporting numbers through a callback
 * as it goes.
 */
#include "poet/lines.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/tracked_memory.h"
#include "base/tracked_memory_testing.h"
#include "support/capture.h"

namespace bardolex {

namespace {

// Takes the text by value because preparing rewrites it in place.
std::vector<std::string> prepared(std::string text) {
    BlockRegistry blocks;
    LineTable table{};
    EXPECT_EQ(rendered(prepareLines(blocks, text.data(), table)), "");
    // The table's entries point into the local text, so the lines are copied out as strings before
    // the blocks go back and the text ends.
    std::vector<std::string> lines(table.lines, table.lines + table.count);
    releaseAll(blocks);
    return lines;
}

TEST(PrepareLinesTest, AppliesTheTextRules) {
    struct Row {
        const char* name;
        std::string text;
        std::vector<std::string> lines;
    };
    // Texts with a NUL inside give their length explicitly: built from the bare literal, the
    // string would stop at the NUL and the bytes after it would never be there to be ignored.
    const Row rows[] = {
        {"empty text", "", {""}},
        {"final feed gives an empty line", "a\nb\n", {"a", "b", ""}},
        {"no final feed", "a\nb", {"a", "b"}},
        {"CR LF", "a\r\nb\r\n", {"a", "b", ""}},
        {"lone CR joins", "ab\rcd\n", {"abcd", ""}},
        {"comment dropped", ";x /a/\nb\n", {"b", ""}},
        {"indented semicolon stays", " ;x\n", {" ;x", ""}},
        {"comment without feed at end", "a\n;x", {"a", ""}},
        {"blank lines dropped", "a\n \t\n\n\tb\n", {"a", "\tb", ""}},
        {"blank last line without feed", "a\n  ", {"a", ""}},
        {"trailing blanks trimmed", "&NOUNS \t\n  x  \n", {"&NOUNS", "  x", ""}},
        {"NUL ends the text", std::string("a\nb\0c\n", 6), {"a", "b"}},
        {"CR after the NUL is not the text's", std::string("a\nb\0\r\n", 6), {"a", "b"}},
        {"CRs on both sides of the NUL", std::string("a\r\nb\0c\r\n", 9), {"a", "b"}},
        {"CR before comment", "\r;x\nb", {"b"}},
        {"other control bytes are text", "\v\n", {"\v", ""}},
        {"a control byte ends a kept line", "a\v\nb\x01\nc", {"a\v", "b\x01", "c"}},
        {"a control byte ends a line kept after a comment", ";x\na\x1f\nb\n", {"a\x1f", "b", ""}},
        {"long lines moved over themselves",
         ";c\n" + std::string(40, 'x') + "  \n\n" + std::string(17, 'y') + "\n" +
             std::string(9, 'z') + "\nab",
         {std::string(40, 'x'), std::string(17, 'y'), std::string(9, 'z'), "ab"}},
        {"drops and trims inside a step",
         "ab" + std::string(20, ' ') + "\n;" + std::string(14, 'c') + "\nd\ne \n\n" +
             std::string(12, 'f') + "\n",
         {"ab", "d", "e", std::string(12, 'f'), ""}},
        // Steps are 64 bytes: blanks trimmed over a step's end, and a comment
        // dropped whose step has more than 32 bytes after it to move back.
        {"drops and trims that cross a step",
         "ab" + std::string(70, ' ') + "\n;" + std::string(60, 'c') + "\nd\ne \n\n" +
             std::string(40, 'f') + "\n" + std::string(50, 'g') + "\n",
         {"ab", "d", "e", std::string(40, 'f'), std::string(50, 'g'), ""}},
        {"many lines in the last bytes",
         std::string(30, 'x') + "\na\nb\n;\nc\nd",
         {std::string(30, 'x'), "a", "b", "c", "d"}},
    };
    for (const Row& row : rows) EXPECT_EQ(prepared(row.text), row.lines) << row.name;
}

// The table is the only block: refused, nothing of the text is kept.
TEST(PrepareLinesTest, ARefusedTableIsTheFailure) {
    // Taken before the registry is used, so that it covers whatever the refused call allocates.
    const HeapBalance balance;
    BlockRegistry blocks;
    std::string text = "a\nb\n";
    LineTable table{};
    {
        // Refuses the first allocation, and only within this scope. The text gives three lines,
        // "a", "b" and the empty one after the final feed, so the table asks for three pointers of
        // 8 bytes, the 24 in the message.
        const TestAllocations allocations(1);
        EXPECT_EQ(rendered(prepareLines(blocks, text.data(), table)),
                  "Trouble allocating memory for poet file\nCouldnt allocate 24 bytes\nRan out of "
                  "memory\n");
    }
    EXPECT_EQ(trackedBlockCount(blocks), 0);
    releaseAll(blocks);
    EXPECT_TRUE(balance.givenBack());
}

TEST(FindLineTest, FindsTheFirstWholeEqualLine) {
    std::string text = "x\n&NOUNS\n &NOUNS\n&NOUNS\n&NOUNSX";
    BlockRegistry blocks;
    LineTable table{};
    ASSERT_TRUE(prepareLines(blocks, text.data(), table).ok());
    EXPECT_EQ(findLine(table, "&NOUNS"), 1);
    EXPECT_EQ(findLine(table, " &NOUNS"), 2);
    EXPECT_EQ(findLine(table, "&VERBS"), table.count);
    // Several at once, each as alone: a text given twice, one that no line
    // equals, one that another begins with.
    const char* const texts[] = {"&NOUNSX", "&VERBS", "&NOUNS", "x", "&NOUNS"};
    std::int32_t found[5];
    // Answers come in the order of the texts, not of the lines, and a repeated text gets its
    // answer in both places.
    findLines(table, texts, found);
    EXPECT_EQ(std::vector<std::int32_t>(found, found + 5),
              (std::vector<std::int32_t>{4, table.count, 1, 0, 1}));
    releaseAll(blocks);
}

// The lines are 0 "&A", 1 "x", 2 "&B", 3 "&A" and 4 "&C". The notes passed in are made by hand, so
// that a search limited to them can be told from one over the whole table.
TEST(FindLineTest, AmongTheLinesThatBeginWithAnAmpersand) {
    std::string text = "&A\nx\n&B\n&A\n&C";
    BlockRegistry blocks;
    LineTable table{};
    ASSERT_TRUE(prepareLines(blocks, text.data(), table).ok());
    const char* const texts[] = {"&C", "&A", "&B", "&D"};
    const auto found = [&](const AmpersandLines& marked) {
        std::vector<std::int32_t> at(std::size(texts));
        findLines(table, marked, texts, at);
        return at;
    };
    const std::vector<std::int32_t> everywhere{4, 0, 2, table.count};
    // The braces hold whether a walk made notes, how many lines it met, and their indices. With
    // all four noted, the answers equal those of a whole search.
    EXPECT_EQ(found(AmpersandLines{true, 4, {0, 2, 3, 4}}), everywhere);
    // Only the lines noted are looked at, in their order.
    EXPECT_EQ(found(AmpersandLines{true, 2, {3, 4}}),
              (std::vector<std::int32_t>{4, 3, table.count, table.count}));
    // A table that no walk noted, or with more lines than were kept, is
    // searched whole.
    EXPECT_EQ(found(AmpersandLines{}), everywhere);
    // The count is one more than the room, so the notes cannot be complete. Had the search trusted
    // them, "&A" would be found at 3 instead of 0.
    EXPECT_EQ(found(AmpersandLines{true, AmpersandLines::kRoom + 1, {3}}), everywhere);
    // And so is one asked for a text that begins otherwise.
    const char* const plain[] = {"&B", "x"};
    std::vector<std::int32_t> at(std::size(plain));
    findLines(table, AmpersandLines{true, 1, {3}}, plain, at);
    EXPECT_EQ(at, (std::vector<std::int32_t>{2, 1}));
    releaseAll(blocks);
}

TEST(PrepareNumberedLinesTest, EachPreparedLineKnowsItsOriginalLine) {
    struct Row {
        const char* name;
        std::string text;
        std::vector<std::int32_t> numbers;
        std::size_t told;  // how many runs of lines that follow on
    };
    const std::string longLines = std::string(70, 'x') + "\n" + std::string(90, 'y') + " \n;" +
                                  std::string(40, 'z') + "\n\t\nq\nr\n";
    const Row rows[] = {
        {"empty text", "", {1}, 1},
        {"final feed", "a\nb\n", {1, 2, 3}, 1},
        {"no final feed", "a\nb", {1, 2}, 1},
        {"comments and blank lines count", ";x\n\n \t\na\n;y\nb", {4, 6}, 2},
        {"CR LF", "a\r\n\r\n;\r\nb\r\n", {1, 4, 5}, 2},
        {"a lone CR ends no line", "a\rb\nc", {1, 2}, 1},
        {"a dropped last line", "a\n;x", {1, 3}, 2},
        {"a NUL ends the text", std::string("a\n\nb\0c\nd\n", 9), {1, 3}, 2},
        {"lines longer than a step", longLines, {1, 2, 5, 6, 7}, 2},
    };
    for (const Row& row : rows) {
        // Each call changes its text in place, so the two variants need a copy each.
        std::string numbered = row.text;
        std::string plain = row.text;
        struct Told {
            std::int32_t index;
            std::int32_t number;
        };
        std::vector<Told> told;
        std::vector<std::int32_t> numbers;
        BlockRegistry blocks;
        LineTable withNumbers{};
        LineTable without{};
        ASSERT_TRUE(prepareNumberedLines(
                        blocks, numbered.data(),
                        LineNumbers{[](void* context, std::int32_t index, std::int32_t number) {
                                        // The lambda captures nothing, so that it can serve as a
                                        // plain callback; the vector reaches it through the
                                        // context pointer.
                                        auto& told = *static_cast<std::vector<Told>*>(context);
                                        told.push_back(Told{index, number});
                                    },
                                    &told},
                        withNumbers)
                        .ok());
        // Every line told or following on from the last one told.
        ASSERT_FALSE(told.empty()) << row.name;
        // The first run must start at index 0, or the lines before it would have no number.
        EXPECT_EQ(told[0].index, 0) << row.name;
        for (std::size_t k = 0; k < told.size(); ++k) {
            if (k > 0) {
                // Strictly rising indices mean that no run is empty and none overlaps the next.
                EXPECT_GT(told[k].index, told[k - 1].index) << row.name;
            }
            // A run lasts until the next one told, the last until the end of the table.
            const std::int32_t end = k + 1 < told.size() ? told[k + 1].index : withNumbers.count;
            for (std::int32_t i = told[k].index; i < end; ++i) {
                // Within a run, index and number rise together: a run told as index 2, number 5
                // gives index 3 the number 6.
                numbers.push_back(told[k].number + (i - told[k].index));
            }
        }
        ASSERT_TRUE(prepareLines(blocks, plain.data(), without).ok());
        EXPECT_EQ(numbers, row.numbers) << row.name;
        EXPECT_EQ(told.size(), row.told) << row.name;
        // Equal counts are required before the loop below indexes both tables.
        ASSERT_EQ(withNumbers.count, without.count) << row.name;
        for (std::int32_t i = 0; i < without.count; ++i) {
            EXPECT_STREQ(withNumbers.lines[i], without.lines[i]) << row.name << " " << i;
        }
        releaseAll(blocks);
    }
}

}  // namespace

}  // namespace bardolex
