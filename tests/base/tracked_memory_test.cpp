#include "base/tracked_memory.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

#include "base/tracked_memory_testing.h"
#include "support/capture.h"

#if defined(__SANITIZE_ADDRESS__)
#define BARDOLEX_TEST_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define BARDOLEX_TEST_ADDRESS_SANITIZER 1
#endif
#endif

namespace bardolex {

namespace {

// Past the largest carved block: a heap request of its own.
constexpr std::int64_t kLarge = 1025;

TEST(TrackedMemoryTest, BlocksStayApartAndKeepTheirBytesWhileOthersAreFreed) {
    const HeapBalance balance;
    BlockRegistry registry;
    // Enough small blocks for several chunks, every seventh one large.
    constexpr std::size_t kCount = 7000;
    std::vector<unsigned char*> blocks;
    std::vector<std::int64_t> sizes;
    std::vector<bool> gone(kCount, false);
    const auto fill = [&](std::size_t i) {
        std::memset(blocks[i], static_cast<int>(i % 251), static_cast<std::size_t>(sizes[i]));
    };
    const auto intact = [&](std::size_t i) {
        return std::all_of(blocks[i], blocks[i] + sizes[i],
                           [&](unsigned char c) { return c == i % 251; });
    };
    for (std::size_t i = 0; i < kCount; ++i) {
        sizes.push_back(i % 7 == 0 ? kLarge + static_cast<std::int64_t>(i % 3)
                                   : 1 + static_cast<std::int64_t>(i % 401));
        blocks.push_back(static_cast<unsigned char*>(trackedAlloc(registry, sizes[i])));
        ASSERT_NE(blocks[i], nullptr) << i;
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(blocks[i]) % kTrackedAlignment, 0u) << i;
        fill(i);
    }
    EXPECT_EQ(trackedBlockCount(registry), static_cast<std::int32_t>(kCount));
    // Half of them, in an order that jumps about, small and large alike.
    for (std::size_t k = 0; k < kCount / 2; ++k) {
        const std::size_t i = k * 3001 % kCount;
        trackedFree(registry, blocks[i]);
        gone[i] = true;
    }
    EXPECT_EQ(trackedBlockCount(registry), static_cast<std::int32_t>(kCount - kCount / 2));
    for (std::size_t i = 0; i < kCount; ++i) {
        if (!gone[i]) {
            EXPECT_TRUE(intact(i)) << i;
        }
    }
    releaseAll(registry);
    EXPECT_EQ(trackedBlockCount(registry), 0);
    EXPECT_TRUE(balance.givenBack()) << balance.held();
}

// A large block goes back to the heap when it is freed; releaseAll gives back
// the rest, and the registry is empty and ready for more.
TEST(TrackedMemoryTest, ReleaseAllGivesBackEveryHeapRequest) {
    const HeapBalance balance;
    BlockRegistry registry;
    std::vector<void*> large;
    for (int i = 0; i < 4; ++i) {
        large.push_back(trackedAlloc(registry, kLarge));
        ASSERT_NE(trackedAlloc(registry, 8), nullptr);
    }
    const std::int64_t held = balance.held();
    trackedFree(registry, large[1]);
    EXPECT_EQ(balance.held(), held - 1);
    EXPECT_EQ(trackedBlockCount(registry), 7);
    releaseAll(registry);
    EXPECT_EQ(trackedBlockCount(registry), 0);
    EXPECT_TRUE(balance.givenBack()) << balance.held();

    ASSERT_NE(trackedAlloc(registry, 8), nullptr);
    EXPECT_EQ(trackedBlockCount(registry), 1);
    releaseAll(registry);
    releaseAll(registry);  // an empty registry has nothing to give back
    EXPECT_TRUE(balance.givenBack()) << balance.held();
}

// A registry given room of its own carves its small blocks there first and
// takes the heap only once the room is full; the room is never freed.
TEST(TrackedMemoryTest, FirstRoomHoldsSmallBlocksUntilItIsFull) {
    const HeapBalance balance;
    FirstChunk<512> room;
    BlockRegistry registry;
    carveFirstFrom(registry, room);
    const auto inRoom = [&](const void* block) {
        const auto* byte = static_cast<const char*>(block);
        return byte >= room.bytes && byte < room.bytes + sizeof room.bytes;
    };
    std::vector<char*> small;
    for (int i = 0; i < 6; ++i) {
        small.push_back(static_cast<char*>(trackedAlloc(registry, 40)));
        ASSERT_NE(small.back(), nullptr);
        std::memset(small.back(), 'a' + i, 40);
    }
    // Under AddressSanitizer every block is a heap request of its own.
#ifndef BARDOLEX_TEST_ADDRESS_SANITIZER
    EXPECT_TRUE(std::all_of(small.begin(), small.end(), inRoom));
    EXPECT_EQ(balance.held(), 0);
#endif
    // A large block is a heap request still, and so is a chunk once the
    // room cannot hold the next small block.
    ASSERT_NE(trackedAlloc(registry, kLarge), nullptr);
    for (int i = 0; i < 20; ++i) ASSERT_NE(trackedAlloc(registry, 40), nullptr);
    EXPECT_GE(balance.held(), 2);
    for (int i = 0; i < 6; ++i) EXPECT_EQ(std::count(small[i], small[i] + 40, 'a' + i), 40) << i;
    trackedFree(registry, small[2]);
    EXPECT_EQ(trackedBlockCount(registry), 26);
    releaseAll(registry);
    EXPECT_EQ(trackedBlockCount(registry), 0);
    EXPECT_TRUE(balance.givenBack()) << balance.held();
    // Emptied, it carves from the heap alone.
    void* later = trackedAlloc(registry, 8);
    ASSERT_NE(later, nullptr);
    EXPECT_FALSE(inRoom(later));
    releaseAll(registry);
    EXPECT_TRUE(balance.givenBack()) << balance.held();
}

// Each owner's blocks are its own: giving back one registry leaves the
// blocks of another as they were.
TEST(TrackedMemoryTest, RegistriesAreReleasedApart) {
    const HeapBalance balance;
    BlockRegistry first;
    BlockRegistry second;
    const std::int64_t sizes[] = {8, kLarge};
    std::vector<char*> kept;
    for (std::int64_t size : sizes) {
        ASSERT_NE(trackedAlloc(first, size), nullptr);
        kept.push_back(static_cast<char*>(trackedAlloc(second, size)));
        ASSERT_NE(kept.back(), nullptr);
        std::memset(kept.back(), 'k', static_cast<std::size_t>(size));
    }
    releaseAll(first);
    EXPECT_EQ(trackedBlockCount(second), 2);
    for (std::size_t i = 0; i < kept.size(); ++i) {
        EXPECT_EQ(std::count(kept[i], kept[i] + sizes[i], 'k'), sizes[i]) << sizes[i];
    }
    releaseAll(second);
    EXPECT_TRUE(balance.givenBack()) << balance.held();
}

TEST(TrackedMemoryTest, EveryRefusedAllocationIsNull) {
    struct Row {
        const char* name;
        std::int64_t size;
        std::int64_t failAt;  // allocation the check refuses; 0 for none
    };
    static const Row kRows[] = {
        {"zero bytes", 0, 0},
        {"negative", -1, 0},
        {"past 32 bits", std::int64_t{std::numeric_limits<std::int32_t>::max()} + 1, 0},
        {"far past 32 bits", std::int64_t{1} << 33, 0},
        {"a small block the heap refuses", 100, 2},
        {"a large block the heap refuses", 5000, 2},
    };
    for (const Row& row : kRows) {
        const HeapBalance balance;
        BlockRegistry registry;
        const TestAllocations allocations(row.failAt);
        ASSERT_NE(trackedAlloc(registry, 16), nullptr) << row.name;
        EXPECT_EQ(trackedAlloc(registry, row.size), nullptr) << row.name;
        // Those taken before stay, for their owner to give back.
        EXPECT_EQ(trackedBlockCount(registry), 1) << row.name;
        releaseAll(registry);
        EXPECT_TRUE(balance.givenBack()) << row.name;
    }
}

TEST(TrackedMemoryTest, ARefusedArrayIsTheFailureOfItsByteCount) {
    struct Record {
        char bytes[1024];
    };
    struct Row {
        const char* name;
        std::int64_t count;
        const char* failMessage;
        std::int64_t failAt;
        const char* output;
    };
    static const Row kRows[] = {
        {"met", 3, "Records\n", 0, ""},
        {"no records", 0, "Records\n", 0, "Records\nCouldnt allocate 0 bytes\nRan out of memory\n"},
        {"refused by the heap", 3, "Records\n", 1,
         "Records\nCouldnt allocate 3072 bytes\nRan out of memory\n"},
        {"without a message", 3, nullptr, 1, "Couldnt allocate 3072 bytes\nRan out of memory\n"},
        // The byte count never overflows.
        {"past 32 bits", std::numeric_limits<std::int32_t>::max(), "Records\n", 0,
         "Records\nCouldnt allocate 2199023254528 bytes\nRan out of memory\n"},
    };
    for (const Row& row : kRows) {
        const HeapBalance balance;
        BlockRegistry registry;
        const TestAllocations allocations(row.failAt);
        Record* records = nullptr;
        const Status status = trackedArray(registry, row.count, row.failMessage, records);
        EXPECT_EQ(rendered(status), row.output) << row.name;
        EXPECT_EQ(status.ok(), records != nullptr) << row.name;
        EXPECT_EQ(trackedBlockCount(registry), status.ok() ? 1 : 0) << row.name;
        releaseAll(registry);
        EXPECT_TRUE(balance.givenBack()) << row.name;
    }
}

// Freeing anything but a live block of the registry is a fault of the
// program: it says so and ends the process with status 1.
TEST(TrackedMemoryDeathTest, FreeingAnythingButALiveBlockEndsTheProcess) {
    struct Row {
        const char* name;
        std::int64_t size;  // 0 for an address never tracked
        bool freeFirst;
        bool throughAnother;    // freed through a registry that never took it
        std::ptrdiff_t offset;  // from the block's start
    };
    static const Row kRows[] = {
        {"a small block freed already", 16, true, false, 0},
        {"a large block freed already", kLarge, true, false, 0},
        {"inside a small block", 16, false, false, 8},
        {"inside a large block", kLarge, false, false, 8},
        {"just before a small block", 16, false, false, -4},
        {"a block of another registry", 16, false, true, 0},
        {"never tracked", 0, false, false, 0},
    };
    for (const Row& row : kRows) {
        EXPECT_EXIT(
            {
                // The message goes to standard output; the check reads errors.
                dup2(STDERR_FILENO, STDOUT_FILENO);
                int local = 0;
                BlockRegistry registry;
                BlockRegistry other;
                (void)trackedAlloc(registry, 4);
                char* block = row.size == 0 ? reinterpret_cast<char*>(&local)
                                            : static_cast<char*>(trackedAlloc(registry, row.size));
                (void)trackedAlloc(registry, 4);
                if (row.freeFirst) trackedFree(registry, block);
                trackedFree(row.throughAnother ? other : registry, block + row.offset);
            },
            testing::ExitedWithCode(1), "^Tried to free non existant memory block\n$")
            << row.name;
    }
    EXPECT_EXIT(
        {
            dup2(STDERR_FILENO, STDOUT_FILENO);
            BlockRegistry empty;
            int untracked = 0;
            trackedFree(empty, &untracked);
        },
        testing::ExitedWithCode(1), "^Tried to free non existant memory block\n$");
}

#ifdef BARDOLEX_TEST_ADDRESS_SANITIZER
// Under the sanitizer every block is a heap request of its own, so that it
// sees a write past the end of any block.
TEST(TrackedMemoryDeathTest, TheSanitizerSeesPastEveryBlock) {
    struct Row {
        const char* name;
        std::size_t offset;
    };
    static const Row kRows[] = {
        {"one byte past the end", 5},
        {"past the alignment", kTrackedAlignment},
    };
    for (const Row& row : kRows) {
        EXPECT_DEATH(
            {
                BlockRegistry registry;
                (void)trackedAlloc(registry, 8);
                auto* block = static_cast<volatile char*>(trackedAlloc(registry, 5));
                (void)trackedAlloc(registry, 8);
                block[row.offset] = 1;
            },
            "heap-buffer-overflow")
            << row.name;
    }
}
#endif

}  // namespace

}  // namespace bardolex
