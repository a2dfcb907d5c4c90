#include "composer/random.h"

#include <gtest/gtest.h>

#include <vector>

namespace bardolex {

namespace {

std::vector<std::int32_t> firstValues(RandomSource random, int count) {
    std::vector<std::int32_t> values;
    for (int i = 0; i < count; ++i) values.push_back(next(random));
    return values;
}

TEST(RandomSourceTest, WorkedValues) {
    const std::vector<std::int32_t> fromOne{48271, 182605794, 1291394886};
    struct Row {
        const char* name;
        bool seeded;
        std::uint32_t seed;
        std::vector<std::int32_t> values;
    };
    const Row rows[] = {
        {"unseeded", false, 0, fromOne},
        {"seed 1", true, 1, fromOne},
        {"seed 0 counts as 1", true, 0, fromOne},
        {"all 31 bits set", true, 2147483647, {0, 48271, 182605794}},
        {"seed 5", true, 5, {241355}},
        {"top bit ignored", true, 2147483653u, {241355}},
    };
    for (const Row& row : rows) {
        RandomSource random;
        if (row.seeded) seed(random, row.seed);
        EXPECT_EQ(firstValues(random, static_cast<int>(row.values.size())), row.values) << row.name;
    }
}

TEST(RandomSourceTest, SeedKeepsAllThirtyTwoBits) {
    RandomSource random;
    seed(random, 0xFFFFFFFFu);
    EXPECT_EQ(random.state, 0xFFFFFFFFu);
}

TEST(RandomSourceTest, TenThousandthValueFromTheUnseededState) {
    RandomSource random;
    std::int32_t value = 0;
    for (int i = 0; i < 10000; ++i) value = next(random);
    EXPECT_EQ(value, 399268537);
}

TEST(RandomSourceTest, RandomBelowTakesOneValue) {
    RandomSource random;
    EXPECT_EQ(randomBelow(random, 1), 0);
    EXPECT_EQ(randomBelow(random, 100), 182605794 % 100);
    EXPECT_EQ(randomBelow(random, 7), 1291394886 % 7);
}

}  // namespace

}  // namespace bardolex
