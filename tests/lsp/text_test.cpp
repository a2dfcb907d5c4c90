// Positions in the two encodings, the lines as editors and as the loader
// count them, and edits.
#include "lsp/text.h"

#include <gtest/gtest.h>

namespace bardolex::lsp {

namespace {

// "é" is 2 bytes and 1 UTF-16 unit, "🌹" 4 bytes and 2 units.
const std::string kWide = "a\xC3\xA9\xF0\x9F\x8C\xB9z";

TEST(Text, PositionsInEitherEncoding) {
    const Text text("x\n" + kWide + "\r\nlast");
    struct Case {
        Encoding encoding;
        std::int64_t character;
        std::size_t offset;  // from the line's start, 2
    };
    const Case cases[] = {
        {Encoding::Utf16, 0, 0}, {Encoding::Utf16, 1, 1}, {Encoding::Utf16, 2, 3},
        {Encoding::Utf16, 4, 7}, {Encoding::Utf16, 5, 8}, {Encoding::Utf8, 3, 3},
        {Encoding::Utf8, 7, 7},  {Encoding::Utf8, 8, 8},
    };
    for (const Case& c : cases) {
        const std::size_t offset = text.offsetOf({1, c.character}, c.encoding);
        EXPECT_EQ(offset, 2 + c.offset) << c.character;
        EXPECT_EQ(text.positionOf(offset, c.encoding).character, c.character);
    }
    // Inside a character: its start. Past the line: its end, before the CR LF.
    EXPECT_EQ(text.offsetOf({1, 3}, Encoding::Utf16), 2u + 3);
    EXPECT_EQ(text.offsetOf({1, 5}, Encoding::Utf8), 2u + 3);
    EXPECT_EQ(text.offsetOf({1, 99}, Encoding::Utf16), 2u + kWide.size());
    // Past the last line: the end of the text.
    EXPECT_EQ(text.offsetOf({7, 0}, Encoding::Utf16), text.bytes().size());
    EXPECT_EQ(text.lineRange(1, Encoding::Utf16).end.character, 5);
    EXPECT_EQ(text.lineRange(1, Encoding::Utf8).end.character, 8);
}

TEST(Text, BytesThatAreNoUtf8CountOneUnitEach) {
    EXPECT_EQ(unitsOf("\xC3(\xFF", Encoding::Utf16), 3);
    EXPECT_EQ(bytesOf("\xF0\x9F\x8C", 2, Encoding::Utf16), 2u);
}

TEST(Text, LinesAsEditorsAndAsTheLoaderCountThem) {
    // A lone CR ends a line for the editor but not for the loader: lint's
    // line 3 begins on the editor's line 3 (from 0), after it.
    const Text text("a\r\nb\rc\nd\n");
    EXPECT_EQ(text.lineCount(), 5);
    EXPECT_EQ(text.line(1), "b");
    EXPECT_EQ(text.line(2), "c");
    EXPECT_EQ(text.line(4), "");
    const std::int64_t lintToEditor[][2] = {{0, 0}, {1, 0}, {2, 1}, {3, 3}, {4, 4}, {99, 4}};
    for (const auto& [lint, editor] : lintToEditor) {
        EXPECT_EQ(text.editorLine(lint), editor) << lint;
    }
}

TEST(Text, EditsKeepTheLinesRight) {
    Text text("one\ntwo\nthree");
    text.replace(text.offsetOf({0, 3}, Encoding::Utf8), text.offsetOf({2, 2}, Encoding::Utf8),
                 "\r\nX");
    EXPECT_EQ(text.bytes(), "one\r\nXree");
    EXPECT_EQ(text.lineCount(), 2);
    EXPECT_EQ(text.line(1), "Xree");
    text.replace(0, text.bytes().size(), "");
    EXPECT_EQ(text.lineCount(), 1);
    EXPECT_EQ(text.positionOf(0, Encoding::Utf16).line, 0);
}

}  // namespace

}  // namespace bardolex::lsp
