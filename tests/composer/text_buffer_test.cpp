/*
 * Checks how a text buffer starts, grows and fails, with its blocks taken from a BlockRegistry
 * that releaseAll empties when a test is done with it. A buffer is made first, on a block or in
 * the caller's own room, then filled, then asked for more through reserveText. That call may move
 * the text, so the tests compare buffer.data with the earlier pointer. The growth rule is also
 * checked by itself on plain numbers, without allocating.
 */
#include "composer/text_buffer.h"

#include <gtest/gtest.h>

#include <cstring>

#include "base/tracked_memory.h"
#include "base/tracked_memory_testing.h"
#include "support/capture.h"

namespace bardolex {

namespace {

TEST(TextBufferTest, GrowsToAtLeastTwiceKeepingItsText) {
    BlockRegistry blocks;
    TextBuffer buffer{};
    ASSERT_TRUE(makeTextBuffer(blocks, 8, "No room\n", buffer).ok());
    EXPECT_STREQ(buffer.data, "");
    std::strcpy(buffer.data, "abcdefg");
    const char* old = buffer.data;
    // The last argument counts seven letters and the terminator, so a move carries the end of the
    // string along.
    ASSERT_TRUE(reserveText(buffer, 8, 8).ok());
    EXPECT_EQ(buffer.data, old) << "a text that fits stays where it is";
    // 9 passes the capacity of 8, which doubles to 16; later 100 is more than twice 16, so the
    // need itself becomes the capacity.
    ASSERT_TRUE(reserveText(buffer, 9, 8).ok());
    EXPECT_EQ(buffer.capacity, 16);
    EXPECT_STREQ(buffer.data, "abcdefg");
    ASSERT_TRUE(reserveText(buffer, 100, 8).ok());
    EXPECT_EQ(buffer.capacity, 100);
    EXPECT_STREQ(buffer.data, "abcdefg");
    EXPECT_EQ(trackedBlockCount(blocks), 1) << "the old blocks are given back";
    releaseAll(blocks);
}

// A buffer in its caller's room takes no block until a text passes the room,
// then the block it was planned to have, or more; the room is never freed.
TEST(TextBufferTest, ARoomIsLeftForThePlannedBlock) {
    struct Row {
        std::int64_t needed;
        std::int32_t capacity;
    };
    // The first block follows the plan, not the room: 17 gives 64 rather than twice 16. 65 passes
    // the plan and doubles it to 128, while 300 is more than that and is taken as it is.
    const Row rows[] = {{17, 64}, {64, 64}, {65, 128}, {300, 300}};
    for (const Row& row : rows) {
        BlockRegistry blocks;
        char room[16];
        TextBuffer buffer{};
        makeTextBufferIn(blocks, room, sizeof room, 64, "No room\n", buffer);
        EXPECT_EQ(buffer.data, room);
        EXPECT_STREQ(buffer.data, "");
        std::strcpy(buffer.data, "abcdefghijklmno");
        ASSERT_TRUE(reserveText(buffer, 16, 16).ok());
        EXPECT_EQ(buffer.data, room) << "a text that fits stays in the room";
        EXPECT_EQ(trackedBlockCount(blocks), 0);
        ASSERT_TRUE(reserveText(buffer, row.needed, 16).ok()) << row.needed;
        EXPECT_EQ(buffer.capacity, row.capacity) << row.needed;
        EXPECT_STREQ(buffer.data, "abcdefghijklmno") << row.needed;
        EXPECT_EQ(trackedBlockCount(blocks), 1) << row.needed;
        // Grown once out of the room, it grows as any buffer.
        ASSERT_TRUE(reserveText(buffer, row.capacity + 1, 16).ok()) << row.needed;
        EXPECT_EQ(buffer.capacity, 2 * row.capacity) << row.needed;
        EXPECT_EQ(trackedBlockCount(blocks), 1) << row.needed;
        releaseAll(blocks);
    }
}

TEST(TextBufferTest, GrowthStopsAtTheLargestBlockThatCanBeAskedFor) {
    constexpr std::int64_t kLargest = 2147483647;
    struct Row {
        const char* name;
        std::int64_t capacity;
        std::int64_t needed;
        std::int64_t grown;
    };
    // Sizes are 64-bit so that doubling can't overflow: 2 * 1280002816 = 2560005632 passes the
    // largest and is cut to 2147483647. A need above the largest comes back uncut, not as a
    // capacity too small for the text.
    static const Row kRows[] = {
        {"twice the size", 64000, 64001, 128000},
        {"what is needed, when more", 64000, 200000, 200000},
        {"twice would pass the largest", 1280002816, 1280002817, kLargest},
        {"exactly the largest is needed", 1280002816, kLargest, kLargest},
        {"just under half the largest", 1073741823, 1073741824, 2147483646},
        {"more than the largest is needed", 2000000000, kLargest + 1, kLargest + 1},
    };
    for (const Row& row : kRows) {
        EXPECT_EQ(grownCapacity(row.capacity, row.needed), row.grown) << row.name;
    }
}

// A refused block is the failure with the buffer's message first; a buffer
// that cannot grow keeps its block and its text.
TEST(TextBufferTest, ARefusedBlockIsTheFailureWithTheBuffersMessage) {
    const HeapBalance balance;
    BlockRegistry blocks;
    TextBuffer buffer{};
    {
        // Refuses the first allocation in this scope, which ends before the buffer is made again,
        // so the second try goes through.
        const TestAllocations allocations(1);
        EXPECT_EQ(rendered(makeTextBuffer(blocks, 8, "No room\n", buffer)),
                  "No room\nCouldnt allocate 8 bytes\nRan out of memory\n");
    }
    ASSERT_TRUE(makeTextBuffer(blocks, 8, "No room\n", buffer).ok());
    std::strcpy(buffer.data, "abcdefg");
    const char* old = buffer.data;
    // No refusal is arranged here: the size itself, 2^32 bytes, makes the call fail.
    EXPECT_EQ(rendered(reserveText(buffer, std::int64_t{1} << 32, 0)),
              "No room\nCouldnt allocate 4294967296 bytes\nRan out of memory\n");
    {
        const TestAllocations allocations(1);
        EXPECT_EQ(rendered(reserveText(buffer, 9, 8)),
                  "No room\nCouldnt allocate 16 bytes\nRan out of memory\n");
    }
    EXPECT_EQ(buffer.data, old);
    EXPECT_EQ(buffer.capacity, 8);
    EXPECT_STREQ(buffer.data, "abcdefg");
    // The blocks must go back before the balance is asked, since it was started ahead of the
    // registry.
    releaseAll(blocks);
    EXPECT_TRUE(balance.givenBack());
}

}  // namespace

}  // namespace bardolex
