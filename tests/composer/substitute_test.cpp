#include "composer/substitute.h"

#include <gtest/gtest.h>

#include <string>

#include "support/model.h"

namespace {

// Runs `edit` on `text` placed after `prefix` in a buffer of `capacity`
// bytes, checks that the prefix is untouched and returns the edited text.
template <typename Edit>
std::string edited(const std::string& text, Edit edit, std::int32_t capacity = 8) {
    const std::string prefix = "keep";
    TextBuffer buffer = makeTextBuffer(capacity, "No room\n");
    reserveText(buffer, static_cast<std::int64_t>(prefix.size() + text.size() + 1), 0);
    (prefix + text).copy(buffer.data, prefix.size() + text.size());
    buffer.data[prefix.size() + text.size()] = '\0';
    edit(buffer, static_cast<std::int32_t>(prefix.size()));
    const std::string result(buffer.data);
    releaseTrackedBlocks();
    EXPECT_EQ(result.substr(0, prefix.size()), prefix);
    return result.substr(prefix.size());
}

TEST(ReplaceAllTest, ReplacesInPlace) {
    struct Row {
        const char* name;
        std::string placeholder;
        std::string replacement;
        std::string text;
        std::string result;
    };
    const Row rows[] = {
        {"shrinks in the middle", "*sub", "i", "so *sub wept,\n", "so i wept,\n"},
        {"grows at the very end", "*obj", "the long road", "to *obj", "to the long road"},
        {"every occurrence", "*sub", "he", "*sub and *sub", "he and he"},
        {"case matters", "*sub", "he", "*SUB", "*SUB"},
        {"psub is not sub", "*sub", "he", "*psub", "*psub"},
        {"no match past the end", "*sub", "he", "x *su", "x *su"},
        {"empty replacement skips one character", "*sub", "", "*sub*sub", "*sub"},
        {"empty replacement at the end", "*sub", "", "a*sub", "a"},
        {"placeholder at the front of its replacement", "*sub", "*sub!", "*sub,", "*sub!,"},
        {"match across the replacement and the rest", "ab", "xa", "abb", "xxa"},
        {"placeholder later in its replacement", "*obj", "my *obj", "see *obj *obj.",
         "see my *obj my *obj."},
        {"placeholder repeated in its replacement", "ab", "abab", "ab", "abab"},
        {"percent is plain text", "*sub", "100%d", "*sub %s", "100%d %s"},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(edited(row.text,
                         [&](TextBuffer& buffer, std::int32_t start) {
                             replaceAll(row.placeholder, row.replacement, buffer, start);
                         }),
                  row.result)
            << row.name;
    }
}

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
        EXPECT_EQ(edited(row.text, [&](TextBuffer& buffer,
                                       std::int32_t start) { wrapLine(buffer, start, row.width); }),
                  row.result)
            << row.name;
    }
}

// 100000 matches: moving the rest of the text at each would take seconds
// under a sanitizer, whether the text shrinks or grows.
TEST(ReplaceAllTest, ManyMatchesReplaceInOnePass) {
    std::string text;
    for (int i = 0; i < 100000; ++i) text += "*sub";
    for (const std::string replacement : {"i", "they", "themselves"}) {
        std::string expected;
        for (int i = 0; i < 100000; ++i) expected += replacement;
        EXPECT_EQ(edited(text,
                         [&](TextBuffer& buffer, std::int32_t start) {
                             replaceAll("*sub", replacement, buffer, start);
                         }),
                  expected)
            << replacement;
    }
}

// A line of 100001 short words: moving the rest of the line at each of its
// 50000 breaks would take minutes, so this also bounds the time.
TEST(WrapLineTest, LongLinesWrapInOnePass) {
    std::string text = "ab";
    for (int i = 0; i < 100000; ++i) text += " ab";
    std::string wrapped = "ab ab ab";
    for (int i = 0; i < 49999; ++i) wrapped += "\n    ab ab";
    EXPECT_EQ(
        edited(text, [](TextBuffer& buffer, std::int32_t start) { wrapLine(buffer, start, 10); }),
        wrapped);
}

}  // namespace
