#include "composer/substitute.h"

#include <gtest/gtest.h>

#include <string>

#include "support/edited.h"

namespace bardolex {

namespace {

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

}  // namespace

}  // namespace bardolex
