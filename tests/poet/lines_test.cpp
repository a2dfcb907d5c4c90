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

std::vector<std::string> prepared(std::string text) {
    BlockRegistry blocks;
    LineTable table{};
    EXPECT_EQ(rendered(prepareLines(blocks, text.data(), table)), "");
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
        {"CR before comment", "\r;x\nb", {"b"}},
        {"other control bytes are text", "\v\n", {"\v", ""}},
    };
    for (const Row& row : rows) EXPECT_EQ(prepared(row.text), row.lines) << row.name;
}

// The table is the only block: refused, nothing of the text is kept.
TEST(PrepareLinesTest, ARefusedTableIsTheFailure) {
    const HeapBalance balance;
    BlockRegistry blocks;
    std::string text = "a\nb\n";
    LineTable table{};
    {
        const TestAllocations allocations(1);
        EXPECT_EQ(rendered(prepareLines(blocks, text.data(), table)),
                  "Trouble allocating memory for poet file\nCouldnt allocate 24 bytes\nRan out of "
                  "memory\n");
    }
    EXPECT_EQ(trackedBlockCount(blocks), 0);
    releaseAll(blocks);
    EXPECT_TRUE(balance.givenBack());
}

// A visitor sees each line once, in order, with the line count, until it
// returns false; the walk then stops without a failure.
TEST(PrepareLinesTest, AVisitorSeesTheLinesUntilItStops) {
    struct Visits {
        std::vector<std::string> lines;
        std::int32_t count = 0;
        std::int32_t stopAt = 0;
    };
    const LineVisitor visit = [](void* context, std::int32_t index, std::int32_t count,
                                 std::string_view line) {
        auto& visits = *static_cast<Visits*>(context);
        EXPECT_EQ(index, static_cast<std::int32_t>(visits.lines.size()));
        visits.count = count;
        visits.lines.emplace_back(line);
        return index != visits.stopAt;
    };
    struct Row {
        std::int32_t stopAt;
        std::vector<std::string> lines;
    };
    const Row rows[] = {
        {-1, {"a", "b", ""}},
        {1, {"a", "b"}},
    };
    for (const Row& row : rows) {
        BlockRegistry blocks;
        std::string text = ";x\na \r\nb\n";
        LineTable table{};
        Visits visits;
        visits.stopAt = row.stopAt;
        EXPECT_TRUE(prepareLines(blocks, text.data(), visit, &visits, table).ok()) << row.stopAt;
        EXPECT_EQ(visits.lines, row.lines) << row.stopAt;
        EXPECT_EQ(visits.count, 3) << row.stopAt;
        releaseAll(blocks);
    }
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
    findLines(table, texts, found);
    EXPECT_EQ(std::vector<std::int32_t>(found, found + 5),
              (std::vector<std::int32_t>{4, table.count, 1, 0, 1}));
    releaseAll(blocks);
}

TEST(PrepareNumberedLinesTest, EachPreparedLineKnowsItsOriginalLine) {
    struct Row {
        const char* name;
        std::string text;
        std::vector<std::int32_t> numbers;
    };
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
        BlockRegistry blocks;
        LineTable withNumbers{};
        LineTable without{};
        ASSERT_TRUE(prepareNumberedLines(
                        blocks, numbered.data(),
                        LineNumbers{[](void* context, std::int32_t number) {
                                        static_cast<std::vector<std::int32_t>*>(context)->push_back(
                                            number);
                                    },
                                    &numbers},
                        withNumbers)
                        .ok());
        ASSERT_TRUE(prepareLines(blocks, plain.data(), without).ok());
        EXPECT_EQ(numbers, row.numbers) << row.name;
        ASSERT_EQ(withNumbers.count, without.count) << row.name;
        for (std::int32_t i = 0; i < without.count; ++i) {
            EXPECT_STREQ(withNumbers.lines[i], without.lines[i]) << row.name << " " << i;
        }
        releaseAll(blocks);
    }
}

}  // namespace

}  // namespace bardolex
