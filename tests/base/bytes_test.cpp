#include "base/bytes.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <string>

namespace bardolex {

namespace {

// The byte at every place of texts shorter and longer than a word, and
// texts without it, from every starting place.
TEST(FindByteTest, FindsTheFirstFromWhereItStarts) {
    for (std::size_t size = 0; size <= 20; ++size) {
        for (std::size_t at = 0; at <= size; ++at) {
            std::string text(size, 'a');
            if (at < size) text[at] = '/';
            for (std::size_t from = 0; from <= size; ++from) {
                const std::size_t expected = at < size && at >= from ? at : size;
                EXPECT_EQ(findByte(text, from, '/'), expected)
                    << "size " << size << ", at " << at << ", from " << from;
            }
        }
    }
}

// Bytes next to the one looked for, and bytes with the top bit set, are no
// match; the first of two is the one found.
TEST(FindByteTest, OnlyTheByteItselfMatches) {
    const std::string text = "\x2e\x30\xaf\x2f\xff\x2f\x01/x";
    EXPECT_EQ(findByte(text, 0, '/'), 3u);
    EXPECT_EQ(findByte(text, 4, '/'), 5u);
    EXPECT_EQ(findByte(text, 6, '/'), 7u);
    EXPECT_EQ(findByte(std::string(9, '\xaf'), 0, '/'), 9u);
    EXPECT_EQ(findByte("0123456789(", 0, '('), 10u);
}

// Both ways of marking a byte in sixteen, the vector one and the word one,
// mark it exactly: every byte value, alone among others and side by side,
// the top bit set or not, so that no borrow between bytes marks a neighbour.
TEST(ByteMaskTest, MarksExactlyTheBytesThatAreTheByte) {
    for (int value = 0; value < 256; ++value) {
        const char byte = static_cast<char>(value);
        for (const char other : {'\0', '\x01', '\x7f', '\x80', '\xff', static_cast<char>(value ^ 1),
                                 static_cast<char>(value + 1)}) {
            if (other == byte) continue;
            for (std::uint32_t want : {0u, 1u, 0x8000u, 0x0180u, 0x5555u, 0xFFFFu, 0x8421u}) {
                char bytes[16];
                for (int i = 0; i < 16; ++i) bytes[i] = (want >> i & 1) != 0 ? byte : other;
                EXPECT_EQ(byteMask(bytes, byte), want) << value << " among " << int{other};
                EXPECT_EQ(wordByteMask(bytes, byte), want) << value << " among " << int{other};
                EXPECT_EQ(shortByteMask(bytes, 9, byte), want & 0x1FFu) << value;
            }
        }
    }
    // The last bytes of a text looked at again from its end.
    const std::string text = "ab*cdefghijklm*nopq*";
    EXPECT_EQ(lastByteMask(text.data(), text.data() + 16, text.data() + text.size(), '*'), 0x8u);
    EXPECT_EQ(lastByteMask(text.data() + 13, text.data() + 14, text.data() + 16, '*'), 0x1u);
    // Marks before the first end: all without an end, none before an end at 0,
    // and only the lower ones before the lowest of several ends.
    EXPECT_EQ(marksBefore(0x8421u, 0u), 0x8421u);
    EXPECT_EQ(marksBefore(0x8421u, 0x1u), 0u);
    EXPECT_EQ(marksBefore(0x8421u, 0x4040u), 0x21u);
}

std::string letters(std::size_t size) {
    std::string text;
    for (std::size_t i = 0; i < size; ++i) text += static_cast<char>('a' + i % 26);
    return text;
}

// Every size, short and long, is copied whole and nothing after it.
TEST(CopyPieceTest, CopiesEveryByteAndNoMore) {
    for (std::size_t size = 0; size <= 40; ++size) {
        const std::string from = letters(size);
        std::string to(48, '-');
        const char* end = copyPiece(to.data(), from.data(), size);
        EXPECT_EQ(end, to.data() + size) << size;
        EXPECT_EQ(to, from + std::string(48 - size, '-')) << size;
    }
    // The rest of a line, fewer than 64 bytes, moved towards the front of
    // its own text, over itself.
    for (std::size_t size = 0; size < 64; ++size) {
        for (std::size_t back : {1, 3, 8, 17, 40}) {
            std::string text = std::string(back, '-') + letters(size);
            moveShortPiece(text.data(), text.data() + back, size);
            EXPECT_EQ(text.substr(0, size), letters(size)) << size << " back " << back;
        }
    }
    // A whole step of the text rules, moved back over itself.
    for (std::size_t back : {1, 17, 40}) {
        std::string text = std::string(back, '-') + letters(64);
        moveStep(text.data(), text.data() + back);
        EXPECT_EQ(text.substr(0, 64), letters(64)) << "back " << back;
    }
}

}  // namespace

}  // namespace bardolex
