#include "base/tracked_memory.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

#include "support/capture.h"

namespace bardolex {

namespace {

constexpr std::int32_t kLarge = kLargestCarvedBlock + 1;

TEST(TrackedMemoryTest, ShutdownReleasesNewestFirstAndKeepsOrderAfterFreeFromMiddle) {
    TestHeap heap;
    std::vector<void*> blocks;
    const InProcessResult result = runInProcess([&] {
        // Large blocks are heap requests of their own, after the chunk that
        // holds their records; the small ones in between are carved.
        for (int i = 0; i < 4; ++i) {
            blocks.push_back(trackedAlloc(kLarge, nullptr));
            trackedAlloc(8, nullptr);
        }
        EXPECT_EQ(trackedBlockCount(), 8);
        EXPECT_EQ(heap.requests(), 5);
        trackedFree(blocks[1]);
        EXPECT_EQ(trackedBlockCount(), 7);
        EXPECT_EQ(heap.releases(), (std::vector<const void*>{blocks[1]}));
        shutdown(nullptr);
    });
    EXPECT_TRUE(result.ended);
    EXPECT_EQ(result.output, "");
    EXPECT_EQ(trackedBlockCount(), 0);
    ASSERT_EQ(heap.releases().size(), 5u);
    EXPECT_EQ(std::vector<const void*>(heap.releases().begin(), heap.releases().begin() + 4),
              (std::vector<const void*>{blocks[1], blocks[3], blocks[2], blocks[0]}));
}

TEST(TrackedMemoryTest, BlocksStayApartAndFreeInAnyOrder) {
    TestHeap heap;
    // Enough small blocks for several chunks, every seventh one large.
    constexpr std::size_t kCount = 7000;
    std::vector<unsigned char*> blocks;
    std::vector<std::int32_t> sizes;
    std::vector<bool> gone(kCount, false);
    const auto fill = [&](std::size_t i) {
        std::memset(blocks[i], static_cast<int>(i % 251), static_cast<std::size_t>(sizes[i]));
    };
    const auto intact = [&](std::size_t i) {
        return std::all_of(blocks[i], blocks[i] + sizes[i],
                           [&](unsigned char c) { return c == i % 251; });
    };
    const InProcessResult result = runInProcess([&] {
        for (std::size_t i = 0; i < kCount; ++i) {
            sizes.push_back(i % 7 == 0 ? kLarge + static_cast<std::int32_t>(i % 3)
                                       : 1 + static_cast<std::int32_t>(i % 401));
            blocks.push_back(static_cast<unsigned char*>(trackedAlloc(sizes[i], nullptr)));
            EXPECT_EQ(reinterpret_cast<std::uintptr_t>(blocks[i]) % kTrackedAlignment, 0u) << i;
            fill(i);
        }
        EXPECT_GT(heap.requests(), 3 + static_cast<std::int64_t>(kCount / 7));
        // Half of them, in an order that jumps about, small and large alike.
        for (std::size_t k = 0; k < kCount / 2; ++k) {
            const std::size_t i = k * 3001 % kCount;
            trackedFree(blocks[i]);
            gone[i] = true;
        }
        EXPECT_EQ(trackedBlockCount(), static_cast<std::int32_t>(kCount - kCount / 2));
        for (std::size_t i = 0; i < kCount; ++i) {
            if (!gone[i]) {
                EXPECT_TRUE(intact(i)) << i;
            }
        }
        trackedFree(blocks[3001]);  // freed above
    });
    EXPECT_TRUE(result.ended);
    EXPECT_EQ(result.output, "Tried to free non existant memory block\n");
    EXPECT_EQ(trackedBlockCount(), 0);
    EXPECT_EQ(static_cast<std::int64_t>(heap.releases().size()), heap.requests());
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

TEST(TrackedMemoryTest, FreeingAnythingButALiveBlockEndsTheRun) {
    struct Row {
        const char* name;
        std::int32_t size;
        bool freeFirst;
        std::ptrdiff_t offset;  // from the block's start
    };
    static const Row kRows[] = {
        {"a small block freed already", 16, true, 0},
        {"a large block freed already", kLarge, true, 0},
        {"inside a small block", 16, false, 8},
        {"inside a large block", kLarge, false, 8},
        {"just before a small block", 16, false, -4},
        {"never tracked", 0, false, 0},
    };
    for (const Row& row : kRows) {
        int local = 0;
        const InProcessResult result = runInProcess([&] {
            trackedAlloc(4, nullptr);
            char* block = row.size == 0 ? reinterpret_cast<char*>(&local)
                                        : static_cast<char*>(trackedAlloc(row.size, nullptr));
            trackedAlloc(4, nullptr);
            if (row.freeFirst) trackedFree(block);
            trackedFree(block + row.offset);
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
        std::int32_t before;  // blocks of 1000 bytes taken first
        std::int64_t failAt;  // heap request to refuse; 0 for none
        std::int64_t size;
        const char* failMessage;
        const char* output;
    };
    static const Row kRows[] = {
        {"zero bytes", 0, 0, 0, nullptr, "Couldnt allocate 0 bytes\nRan out of memory\n"},
        {"negative", 0, 0, -1, "Neg\n", "Neg\nCouldnt allocate -1 bytes\nRan out of memory\n"},
        {"over 32 bits", 0, 0, std::int64_t{1} << 33, "Big\n",
         "Big\nCouldnt allocate 8589934592 bytes\nRan out of memory\n"},
        {"the first chunk refused", 0, 1, 100, "No room\n",
         "No room\nCouldnt allocate 100 bytes\nRan out of memory\n"},
        {"a large block refused", 1, 2, 5000, nullptr,
         "Couldnt allocate 5000 bytes\nRan out of memory\n"},
        // The first chunk holds a few of them, so the second request is a chunk.
        {"a later chunk refused", 300, 2, 1, nullptr,
         "Couldnt allocate 1000 bytes\nRan out of memory\n"},
    };
    for (const Row& row : kRows) {
        TestHeap heap(row.failAt);
        const InProcessResult result = runInProcess([&] {
            for (std::int32_t i = 0; i < row.before; ++i) trackedAlloc(1000, nullptr);
            trackedAllocBytes(row.size, row.failMessage);
        });
        EXPECT_TRUE(result.ended) << row.name;
        EXPECT_EQ(result.output, row.output) << row.name;
        EXPECT_EQ(trackedBlockCount(), 0) << row.name;
        // Every request the heap met is given back.
        EXPECT_EQ(static_cast<std::int64_t>(heap.releases().size()),
                  heap.requests() - (row.failAt != 0 ? 1 : 0))
            << row.name;
    }
}

TEST(TrackedMemoryTest, AnAllocationRefusedByTheCheckFailsAsARefusedRequest) {
    TestHeap heap;
    TestAllocations allocations(2);
    const InProcessResult result = runInProcess([] {
        trackedAlloc(10, nullptr);
        trackedAlloc(20, "Second\n");
    });
    EXPECT_EQ(result.output, "Second\nCouldnt allocate 20 bytes\nRan out of memory\n");
    EXPECT_EQ(allocations.count(), 2);
    EXPECT_EQ(heap.requests(), 1);
    EXPECT_EQ(heap.releases().size(), 1u);
}

// The caller that must let go of something first is told, and the run goes
// on until it refuses the allocation itself.
TEST(TrackedMemoryTest, ATriedAllocationReturnsNullWhenRefused) {
    TestAllocations allocations(2);
    const InProcessResult result = runInProcess([] {
        EXPECT_NE(tryTrackedAllocBytes(10), nullptr);
        EXPECT_EQ(tryTrackedAllocBytes(10), nullptr) << "refused by the check";
        EXPECT_EQ(tryTrackedAllocBytes(0), nullptr);
        EXPECT_EQ(tryTrackedAllocBytes(std::int64_t{1} << 31), nullptr);
        EXPECT_EQ(trackedBlockCount(), 1);
        refuseAllocation(10, "Let go\n");
    });
    EXPECT_TRUE(result.ended);
    EXPECT_EQ(result.output, "Let go\nCouldnt allocate 10 bytes\nRan out of memory\n");
    EXPECT_EQ(trackedBlockCount(), 0);
}

TEST(TrackedMemoryTest, ArrayByteCountsNeverOverflow) {
    struct Record {
        char bytes[1024];
    };
    const InProcessResult result = runInProcess(
        [] { trackedAllocArray<Record>(std::numeric_limits<std::int32_t>::max(), "Records\n"); });
    EXPECT_EQ(result.output, "Records\nCouldnt allocate 2199023254528 bytes\nRan out of memory\n");
}

// Carved blocks share their chunk, so only the poisoned gaps between them let
// the sanitizer see an overrun.
TEST(TrackedMemoryDeathTest, TheSanitizerSeesInsideChunks) {
    if (!carvedBlocksGuarded()) GTEST_SKIP() << "only a sanitizer build guards carved blocks";
    struct Row {
        const char* name;
        std::size_t offset;
    };
    static const Row kRows[] = {
        {"one byte past the end", 5},
        {"past the rounding", 9},
    };
    for (const Row& row : kRows) {
        EXPECT_DEATH(
            {
                trackedAlloc(8, nullptr);
                auto* block = static_cast<volatile char*>(trackedAlloc(5, nullptr));
                trackedAlloc(8, nullptr);
                block[row.offset] = 1;
            },
            "use-after-poison")
            << row.name;
    }
}

}  // namespace

}  // namespace bardolex
