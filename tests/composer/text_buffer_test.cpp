#include "composer/text_buffer.h"

#include <gtest/gtest.h>

#include <cstring>

#include "base/tracked_memory.h"
#include "support/capture.h"
#include "support/model.h"

namespace bardolex {

namespace {

TEST(TextBufferTest, GrowsToAtLeastTwiceKeepingItsText) {
    TextBuffer buffer = makeTextBuffer(8, "No room\n");
    std::strcpy(buffer.data, "abcdefg");
    const char* old = buffer.data;
    reserveText(buffer, 8, 8);
    EXPECT_EQ(buffer.data, old) << "a text that fits stays where it is";
    reserveText(buffer, 9, 8);
    EXPECT_EQ(buffer.capacity, 16);
    EXPECT_STREQ(buffer.data, "abcdefg");
    reserveText(buffer, 100, 8);
    EXPECT_EQ(buffer.capacity, 100);
    EXPECT_STREQ(buffer.data, "abcdefg");
    EXPECT_EQ(trackedBlockCount(), 1) << "the old blocks are given back";
    releaseTrackedBlocks();
}

TEST(TextBufferTest, GrowthStopsAtTheLargestBlockThatCanBeAskedFor) {
    constexpr std::int64_t kLargest = 2147483647;
    struct Row {
        const char* name;
        std::int64_t capacity;
        std::int64_t needed;
        std::int64_t grown;
    };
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

TEST(TextBufferTest, ARefusedBlockWritesTheBuffersMessage) {
    const InProcessResult result = runInProcess([] {
        TextBuffer buffer = makeTextBuffer(8, "No room\n");
        reserveText(buffer, std::int64_t{1} << 32, 0);
    });
    EXPECT_TRUE(result.ended);
    EXPECT_EQ(result.output, "No room\nCouldnt allocate 4294967296 bytes\nRan out of memory\n");
}

}  // namespace

}  // namespace bardolex
