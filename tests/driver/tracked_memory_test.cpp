#include "driver/tracked_memory.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <vector>

#include "support/capture.h"

namespace {

TEST(TrackedMemoryTest, ShutdownReleasesNewestFirstAndKeepsOrderAfterFreeFromMiddle) {
    TestHeap heap;
    std::vector<void*> blocks;
    const InProcessResult result = runInProcess([&] {
        for (int i = 0; i < 4; ++i) blocks.push_back(trackedAlloc(8, nullptr));
        EXPECT_EQ(trackedBlockCount(), 4);
        trackedFree(blocks[1]);
        EXPECT_EQ(trackedBlockCount(), 3);
        shutdown(nullptr);
    });
    EXPECT_TRUE(result.ended);
    EXPECT_EQ(result.output, "");
    EXPECT_EQ(trackedBlockCount(), 0);
    // Each block is released before its record, so blocks sit at even places.
    std::vector<const void*> releasedBlocks;
    for (std::size_t i = 0; i < heap.releases().size(); i += 2) {
        releasedBlocks.push_back(heap.releases()[i]);
    }
    EXPECT_EQ(releasedBlocks,
              (std::vector<const void*>{blocks[1], blocks[3], blocks[2], blocks[0]}));
}

TEST(TrackedMemoryTest, ShutdownWritesItsMessageOnly) {
    struct Row {
        const char* message;
        const char* output;
    };
    static const Row kRows[] = {{nullptr, ""}, {"", ""}, {"Bye\n", "Bye\n"}};
    for (const Row& row : kRows) {
        const InProcessResult result = runInProcess([&] {
            trackedAlloc(16, nullptr);
            shutdown(row.message);
        });
        EXPECT_TRUE(result.ended) << row.output;
        EXPECT_EQ(result.output, row.output);
        EXPECT_EQ(trackedBlockCount(), 0);
    }
}

TEST(TrackedMemoryTest, FreeingAnUntrackedBlockEndsTheRun) {
    struct Row {
        const char* name;
        bool freeTwice;
    };
    static const Row kRows[] = {{"never tracked", false}, {"already freed", true}};
    for (const Row& row : kRows) {
        int local = 0;
        const InProcessResult result = runInProcess([&] {
            trackedAlloc(4, nullptr);
            void* block = trackedAlloc(4, nullptr);
            trackedFree(block);
            trackedFree(row.freeTwice ? block : &local);
        });
        EXPECT_TRUE(result.ended) << row.name;
        EXPECT_EQ(result.output, "Tried to free non existant memory block\n") << row.name;
        EXPECT_EQ(trackedBlockCount(), 0) << row.name;
    }
    int untracked = 0;
    const InProcessResult empty = runInProcess([&] { trackedFree(&untracked); });
    EXPECT_EQ(empty.output, "Tried to free non existant memory block\n");
}

TEST(TrackedMemoryTest, RefusedRequestsWriteTheirMessageThenTheByteCount) {
    struct Row {
        const char* name;
        std::int64_t failAt;  // heap request to refuse; 0 for none
        std::int64_t size;
        const char* failMessage;
        const char* output;
    };
    static const Row kRows[] = {
        {"zero bytes", 0, 0, nullptr, "Couldnt allocate 0 bytes\nRan out of memory\n"},
        {"negative", 0, -1, "Neg\n", "Neg\nCouldnt allocate -1 bytes\nRan out of memory\n"},
        {"block refused", 3, 100, "No room\n",
         "No room\nCouldnt allocate 100 bytes\nRan out of memory\n"},
        {"record refused", 4, 100, nullptr, "Couldnt allocate 100 bytes\nRan out of memory\n"},
        {"over 32 bits", 0, std::int64_t{1} << 33, "Big\n",
         "Big\nCouldnt allocate 8589934592 bytes\nRan out of memory\n"},
    };
    for (const Row& row : kRows) {
        TestHeap heap(row.failAt);
        const InProcessResult result = runInProcess([&] {
            trackedAlloc(1, nullptr);  // heap requests 1 and 2
            trackedAllocBytes(row.size, row.failMessage);
        });
        EXPECT_TRUE(result.ended) << row.name;
        EXPECT_EQ(result.output, row.output) << row.name;
        EXPECT_EQ(trackedBlockCount(), 0) << row.name;
    }
}

TEST(TrackedMemoryTest, ArrayByteCountsNeverOverflow) {
    struct Record {
        char bytes[1024];
    };
    const InProcessResult result = runInProcess(
        [] { trackedAllocArray<Record>(std::numeric_limits<std::int32_t>::max(), "Records\n"); });
    EXPECT_EQ(result.output, "Records\nCouldnt allocate 2199023254528 bytes\nRan out of memory\n");
}

}  // namespace
