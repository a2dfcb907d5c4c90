/*
 * Pins the generator to exact numbers, so a change to its arithmetic, its seeding or the count of
 * values a call uses up makes a test fail. Expected values are written out or computed in 64 bits
 * beside the draw. Each test makes its own RandomSource, so no state passes between them.
 */
#include "composer/random.h"

#include <gtest/gtest.h>

#include <cstdint>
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
    // From 2147483647 the draw is 0, and that 0 then counts as 1, giving 48271. 2147483653 is 2^31
    // + 5 and draws as 5: 5 * 48271 = 241355.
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

// The top bit is dropped when a value is drawn, not when the seed is stored.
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
    // A bound of 1 still uses up 48271, so the next call works on 182605794 and gives 94.
    EXPECT_EQ(randomBelow(random, 1), 0);
    EXPECT_EQ(randomBelow(random, 100), 182605794 % 100);
    EXPECT_EQ(randomBelow(random, 7), 1291394886 % 7);
}

// Each step is the state times 48271 modulo 2^31 - 1, for states across
// the whole range and at its ends.
TEST(RandomSourceTest, EveryStepIsTheProductModuloTheModulus) {
    constexpr std::uint64_t kModulus = 2147483647;
    // 44488 is the last state whose product, 2147480248, stays below the modulus. State 0 is left
    // out: it counts as 1, while the formula would give 0.
    std::vector<std::uint32_t> states{1, 2, 44488, 44489, 2147483646, 2147483647};
    for (std::uint32_t state = 3; state < kModulus; state += 9973) states.push_back(state);
    for (std::uint32_t state : states) {
        RandomSource random;
        seed(random, state);
        ASSERT_EQ(static_cast<std::uint64_t>(next(random)), state * std::uint64_t{48271} % kModulus)
            << state;
    }
}

}  // namespace

}  // namespace bardolex
