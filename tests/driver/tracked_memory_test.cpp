#include "driver/tracked_memory.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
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

// Blocks of 100 bytes come from an arena at a fixed stride, so that their
// addresses crowd the same few places of the registry's index; everything
// else comes from the real heap.
constexpr std::size_t kCrowdedSize = 100;
constexpr std::size_t kStride = std::size_t{1} << 16;
constexpr std::size_t kArenaBlocks = 400;
char* arena = nullptr;
std::size_t arenaUsed = 0;
std::vector<const void*> arenaReleases;

bool inArena(const void* block) {
    const auto* byte = static_cast<const char*>(block);
    return byte >= arena && byte < arena + kStride * kArenaBlocks;
}

void* crowdedAllocate(std::size_t size) {
    if (size != kCrowdedSize) return std::malloc(size);
    return arena + kStride * arenaUsed++;
}

void crowdedRelease(void* block) {
    if (inArena(block)) {
        arenaReleases.push_back(block);
    } else {
        std::free(block);
    }
}

TEST(TrackedMemoryTest, FreesInAnyOrderWhenAddressesCollide) {
    // Only the first bytes of each stride are ever touched, if at all.
    arena = static_cast<char*>(std::malloc(kStride * kArenaBlocks));
    arenaUsed = 0;
    arenaReleases.clear();
    const HeapFunctions previous =
        setHeapFunctions(HeapFunctions{&crowdedAllocate, &crowdedRelease});
    std::vector<void*> blocks;
    std::vector<void*> freed;
    std::vector<bool> gone;
    const auto add = [&](std::size_t count) {
        for (std::size_t i = 0; i < count; ++i) {
            blocks.push_back(trackedAlloc(kCrowdedSize, nullptr));
            gone.push_back(false);
        }
    };
    const auto give = [&](std::size_t index) {
        trackedFree(blocks[index]);
        freed.push_back(blocks[index]);
        gone[index] = true;
    };
    const InProcessResult result = runInProcess([&] {
        add(300);
        // Every third block, in an order that jumps about the registry, while
        // the newest stays; then the newest, each time followed by new blocks.
        for (std::size_t k = 0; k < 100; ++k) give((k * 37) % 100 * 3);
        add(50);
        give(349);
        add(1);
        give(350);
        give(299);
        add(2);
        for (std::size_t k = 0; k < 100; ++k) give((k * 31) % 100 * 3 + 1);
        // Their older neighbours, now linked from records freed since.
        for (std::size_t k = 0; k < 50; ++k) {
            if (!gone[(k * 13) % 100 * 3 + 2]) give((k * 13) % 100 * 3 + 2);
        }
        EXPECT_EQ(trackedBlockCount(), 101);
        trackedFree(freed[42]);
    });
    setHeapFunctions(previous);
    EXPECT_TRUE(result.ended);
    EXPECT_EQ(result.output, "Tried to free non existant memory block\n");
    EXPECT_EQ(trackedBlockCount(), 0);
    // The frees in their order, then shutdown's: newest first, skipping the
    // ones already given back.
    std::vector<const void*> expected(freed.begin(), freed.end());
    for (std::size_t i = blocks.size(); i-- > 0;) {
        if (!gone[i]) expected.push_back(blocks[i]);
    }
    EXPECT_EQ(arenaReleases, expected);
    std::free(arena);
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
        // Every request the heap met is given back: a block whose record was
        // refused too, before the first block and its record.
        EXPECT_EQ(static_cast<std::int64_t>(heap.releases().size()),
                  heap.requests() - (row.failAt != 0 ? 1 : 0))
            << row.name;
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
