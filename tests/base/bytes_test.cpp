#include "base/bytes.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace bardolex {

namespace {

// Every place, whatever the bits above it.
TEST(LowestSetTest, FindsTheLowestBitAtEveryPlace) {
    for (std::size_t place = 0; place < 64; ++place) {
        const std::uint64_t bit = std::uint64_t{1} << place;
        for (const std::uint64_t above :
             {std::uint64_t{0}, ~std::uint64_t{0}, 0x8000000000000000u}) {
            EXPECT_EQ(lowestSet(bit | (above & ~(bit - 1))), place) << place << " " << above;
        }
    }
}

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
}

// A mask of either of two bytes over 32, and over the first few only: each
// of both, in either half and side by side, and none of the bytes next to
// them in value, nor the byte after the 32.
TEST(ByteMaskTest, EitherMaskMarksBothBytesOverAStep) {
    const std::string text = std::string("a/\0b//x\0", 8) + "0123456/" +
                             std::string(
                                 "\0\x01"
                                 "bcdefghijklm/",
                                 15) +
                             std::string("/\0", 2);
    ASSERT_EQ(text.size(), 33u);
    // "/" at 1, 4, 5, 15, 30 and 31; NUL at 2, 7 and 16.
    constexpr std::uint32_t kMarked = 0xC00180B6u;
    EXPECT_EQ(wideEitherMask(text.data(), '/', '\0'), kMarked);
    for (std::size_t size = 0; size < 32; ++size) {
        const std::uint32_t first = (std::uint32_t{1} << size) - 1;
        EXPECT_EQ(shortWideEitherMask(text.data(), size, '/', '\0'), kMarked & first) << size;
    }
    // A step of 64 is two of 32, however many of its bytes may be read.
    const std::string twice = text.substr(0, 32) + text;
    const std::uint64_t both = std::uint64_t{kMarked} << 32 | kMarked;
    for (std::size_t size = 0; size <= 64; ++size) {
        const std::uint64_t first = size == 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << size) - 1;
        EXPECT_EQ(stepEitherMask(twice.data(), size, '/', '\0'), both & first) << size;
    }
}

// The walk is roomy exactly while a step and its room may be read, masks
// each step as `stepEitherMask`, and stops when the taker says so or the
// text ends.
TEST(WalkStepsTest, RoomyWhileAStepAndItsRoomAreLeft) {
    struct Step {
        std::size_t at;
        bool roomy;
        std::uint64_t events;
        bool operator==(const Step&) const = default;
    };
    // The walk ends with the text, whether or not its taker stops it at the
    // last step; a taker that stops it at once gets the first step alone.
    for (const std::size_t size : {0u, 1u, 64u, 71u, 72u, 73u, 136u, 137u, 200u}) {
        for (const char* stops : {"never", "at the last step", "at once"}) {
            std::string text(size, 'x');
            for (std::size_t i = 3; i < size; i += 7) text[i] = '/';
            if (size > 0) text.back() = '\0';
            const std::string_view stop = stops;
            std::vector<Step> steps;
            auto take = [&]<bool Roomy>(const char* at, std::uint64_t events) {
                steps.push_back(Step{static_cast<std::size_t>(at - text.data()), Roomy, events});
                if (stop == "at once") return false;
                return stop == "never" || at + 64 < text.data() + size;
            };
            walkSteps<8>(text.data(), text.data() + size, '/', '\0', take);
            std::vector<Step> expected;
            for (std::size_t at = 0; at < size; at += 64) {
                const std::size_t left = size - at;
                expected.push_back(
                    Step{at, left >= 72, stepEitherMask(text.data() + at, left, '/', '\0')});
                if (stop == "at once") break;
            }
            EXPECT_EQ(steps, expected) << size << " " << stops;
        }
    }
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
