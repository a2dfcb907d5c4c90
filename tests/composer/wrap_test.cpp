/*
 * Runs wrapLine on short texts held in a TextBuffer and compares the whole text that comes back. A
 * table fixes where breaks fall, and runs each row both with and without the text's length passed
 * in. A generated line of many breaks then bounds the cost, and a refused allocation fixes both
 * the messages and the state of the text afterwards.
 */
#include "composer/wrap.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>

#include "support/edited.h"

namespace bardolex {
namespace {

TEST(WrapLineTest, BreaksAtTheHighestSpaceWithinTheWidth) {
    struct Row {
        const char* name;
        std::int32_t width;
        std::string text;
        std::string result;
    };
    const std::string sea = "the old man watches the sea";
    const std::string wrappedSea = "the old man watches\n    the sea";
    const std::string fiftyNine(59, 'x');
    // A break turns one space into a line feed and four spaces. The space may stand at the width
    // itself: "the old man watches" is 19 bytes, so width 19 breaks at index 19, and width 20
    // falls back to it. A line as long as the width is already broken, while 59 bytes at width 60
    // stay whole.
    const Row rows[] = {
        {"width 19", 19, sea, wrappedSea},
        {"width 20", 20, sea, wrappedSea},
        {"shorter than the width", 60, fiftyNine, fiftyNine},
        {"exactly the width", 9, "aaaa bbbb", "aaaa\n    bbbb"},
        {"no space", 3, "abcdefgh", "abcdefgh"},
        {"no space within the width", 4, "abcdef gh", "abcdef gh"},
        {"never at a tab", 4, "ab\tcd\tef", "ab\tcd\tef"},
        {"continuations measured with their indentation", 10, "aaaa bbbb cccc dddd eeee",
         "aaaa bbbb\n    cccc\n    dddd\n    eeee"},
        {"negative width", -1, "a b c", "a b c"},
        {"zero width", 0, "a b", "a b"},
        {"zero width, leading space", 0, " a b", "\n    a b"},
        {"width 1", 1, "a b c", "a\n    b c"},
        {"width 2", 2, "a b c", "a\n    b c"},
        {"width 3", 3, "a b c", "a b\n    c"},
        {"continuation breaks after its indentation", 7, "aa bb cc dd", "aa bb\n    cc\n    dd"},
        {"comma and line feed count", 10, "aaaa bbbb,\n", "aaaa\n    bbbb,\n"},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(edited(row.text,
                         [&](TextBuffer& buffer, std::int32_t start) {
                             return wrapLine(buffer, start, row.width);
                         }),
                  row.result)
            << row.name;
        // Told the text's length, it tells the wrapped text's.
        EXPECT_EQ(edited(row.text,
                         [&](TextBuffer& buffer, std::int32_t start) {
                             // The length goes in as the text's and is updated in place, 4 more
                             // for each break: "a b c" at width 3 goes from 5 to 9.
                             auto length = static_cast<std::int32_t>(row.text.size());
                             Status status = wrapLine(buffer, start, row.width, length);
                             EXPECT_EQ(static_cast<std::size_t>(length), row.result.size())
                                 << row.name;
                             return status;
                         }),
                  row.result)
            << row.name;
    }
}

// A line of 100001 short words: moving the rest of the line at each of its
// 50000 breaks would take minutes, so this also bounds the time.
TEST(WrapLineTest, LongLinesWrapInOnePass) {
    std::string text = "ab";
    for (int i = 0; i < 100000; ++i) text += " ab";
    // The first line holds three words, its break at index 8. The indentation leaves room for two
    // on each later line: 3 + 2 * 49999 = 100001.
    std::string wrapped = "ab ab ab";
    for (int i = 0; i < 49999; ++i) wrapped += "\n    ab ab";
    EXPECT_EQ(edited(text, [](TextBuffer& buffer,
                              std::int32_t start) { return wrapLine(buffer, start, 10); }),
              wrapped);
}

// The breaks need room that the buffer does not have: 4 bytes for the one
// break, so a buffer of 10 asks for twice its size.
TEST(WrapLineTest, ARefusedRoomForTheBreaksIsTheFailure) {
    std::string text = "aaaa bbbb";
    EXPECT_EQ(refusedGrowth(text, [](TextBuffer& buffer) { return wrapLine(buffer, 0, 4); }),
              "No room\nCouldnt allocate 20 bytes\nRan out of memory\n");
    // The room must be had before any byte moves, or a refusal would leave the line half wrapped.
    EXPECT_EQ(text, "aaaa bbbb") << "the text is as it was";
}

}  // namespace
}  // namespace bardolex
