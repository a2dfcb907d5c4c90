#include "composer/text_lengths.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "composer/compose.h"
#include "support/capture.h"
#include "support/model.h"
#include "support/program.h"

namespace bardolex {

namespace {

TEST(TextLengthsTest, ATextIsMeasuredOnceAndKept) {
    KeptLength kept{0};
    EXPECT_EQ(keptText(&kept, "rose"), "rose");
    EXPECT_EQ(kept.load(), 5);
    // Kept, not measured again: a longer text at the same place reads as four bytes.
    EXPECT_EQ(keptText(&kept, "roses and thorns"), "rose");
    KeptLength empty{0};
    EXPECT_EQ(keptText(&empty, ""), "");
    EXPECT_EQ(empty.load(), 1);
    EXPECT_EQ(keptText(nullptr, "measured"), "measured");
}

// A poem written with kept lengths, in buffers of the usual first sizes.
std::string composed(const Poet& poet, const VerbIndex& index, TextLengths* lengths,
                     std::uint32_t seedValue) {
    BlockRegistry blocks;
    PoemBuffers buffers{};
    RandomSource random;
    seed(random, seedValue);
    Status status = makeTextBuffer(blocks, kSubjectBuffer, buffers.subject);
    if (status.ok()) status = makeTextBuffer(blocks, kObjectBuffer, buffers.object);
    if (status.ok()) status = makeTextBuffer(blocks, kPoemBuffer, buffers.poem);
    if (status.ok()) {
        status = composePoem(blocks, buffers, poet, &index, lengths, PoemShape{6, 40}, random);
    }
    std::string poem = status.ok() ? buffers.poem.data : rendered(status);
    releaseAll(blocks);
    return poem;
}

// Poems from the bundled vocabulary, whose types hold qualities of their
// own: kept lengths change no byte, and each one kept is its text's.
TEST(TextLengthsTest, PoemsWithKeptLengthsAreThePoemsWithout) {
    BlockRegistry blocks;
    const Poet& poet = loadText(blocks, sourceFile("poet.txt"));
    VerbIndex index{};
    ASSERT_TRUE(indexVerbs(blocks, poet, index).ok());
    const std::size_t texts = textCount(poet);
    const auto room = std::make_unique<KeptLength[]>(texts);
    const auto starts = std::make_unique<std::int32_t[]>(static_cast<std::size_t>(poet.typeCount));
    TextLengths lengths =
        textLengthsIn(std::span(room.get(), texts),
                      std::span(starts.get(), static_cast<std::size_t>(poet.typeCount)), poet);
    for (std::uint32_t seedValue = 0; seedValue < 300; ++seedValue) {
        ASSERT_EQ(composed(poet, index, &lengths, seedValue),
                  composed(poet, index, nullptr, seedValue))
            << "seed " << seedValue;
    }

    std::size_t measured = 0;
    const auto check = [&](const KeptLength& kept, const char* text) {
        if (kept.load() == 0) return;
        ++measured;
        EXPECT_EQ(static_cast<std::size_t>(kept.load() - 1), std::strlen(text)) << text;
    };
    for (std::int32_t i = 0; i < poet.exclamationCount; ++i)
        check(lengths.exclamations[i], poet.exclamations[i]);
    for (std::int32_t i = 0; i < poet.nounCount; ++i) check(lengths.nouns[i], poet.nouns[i].text);
    for (std::int32_t i = 0; i < poet.verbCount; ++i) check(lengths.verbs[i], poet.verbs[i].text);
    std::int32_t qualities = 0;
    for (std::int32_t type = 0; type < poet.typeCount; ++type) {
        EXPECT_EQ(lengths.qualityStarts[type], qualities);
        for (std::int32_t i = 0; i < poet.types[type].qualityCount; ++i) {
            check(lengths.qualities[qualities + i], poet.types[type].qualities[i].text);
        }
        qualities += poet.types[type].qualityCount;
    }
    EXPECT_EQ(static_cast<std::size_t>(poet.exclamationCount + poet.nounCount + poet.verbCount +
                                       qualities),
              texts);
    // The poems used texts of every kind.
    EXPECT_GT(measured, static_cast<std::size_t>(poet.verbCount) / 2);
    releaseAll(blocks);
}

}  // namespace

}  // namespace bardolex
