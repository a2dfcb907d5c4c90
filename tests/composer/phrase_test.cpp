#include "composer/phrase.h"

#include <gtest/gtest.h>

#include <string>

#include "support/capture.h"
#include "support/model.h"

namespace bardolex {

namespace {

// Types: /thing/ 0, /pet/ 1, /person/ 2. The king is a person and a pet;
// persons have two qualities, pets none.
class PhraseTest : public testing::Test {
  protected:
    PhraseTest()
        : text(
              "&EXCLAMATIONS\nO\n&ENDEXCLAMATIONS\n"
              "&NOUNS\nthe king(he) /person/pet/\nthe rose(it) /thing/\n&ENDNOUNS\n"
              "&VERBS\n/person/thing/\n*sub loves *obj\n&ENDVERBS\n"
              "&QUALITIES\n/person/\nheart(it) /thing/\nsisters(they) /person/\n&ENDQUALITIES\n"),
          poet(loadText(blocks, text)) {}
    ~PhraseTest() override { releaseAll(blocks); }

    // A phrase on the king, with the generator about to return `value`.
    NounPhrase king(std::int32_t value) {
        NounPhrase phrase{};
        phrase.nounIndex = 0;
        phrase.noun = &poet.nouns[0];
        refreshPhrase(phrase);
        seedFor(value);
        return phrase;
    }
    // Seeds so that the next value of `next` is `value` (0 < value < 2^31-1).
    void seedFor(std::int32_t value) {
        // 48271 has the inverse 1899818559 modulo 2^31 - 1.
        seed(random, static_cast<std::uint32_t>(std::uint64_t(value) * 1899818559u % 2147483647u));
        RandomSource probe = random;
        EXPECT_EQ(next(probe), value);
    }

    std::string text;
    BlockRegistry blocks;
    const Poet& poet;
    RandomSource random;
};

TEST_F(PhraseTest, QualityTakesOverGenderAndTypes) {
    NounPhrase phrase = king(3);  // type 3 % 2 = 1: /person/; quality next
    ASSERT_TRUE(pickQuality(poet, random, phrase).ok());
    // The second draw follows 3: 144813 % 2 = 1, the sisters.
    ASSERT_EQ(phrase.quality, &poet.types[2].qualities[1]);
    EXPECT_EQ(phrase.gender, Gender::They);
    EXPECT_EQ(phrase.ownerGender, Gender::He);
    EXPECT_EQ(phrase.typeCount, 1);
    EXPECT_EQ(phrase.types, poet.types[2].qualities[1].types);
}

TEST_F(PhraseTest, DrawsFromTheNounsOwnTypes) {
    // With the sisters attached the phrase's types are /person/ alone, but
    // the draw is over the king's two types: 2 % 2 = 0 gives /pet/, which has
    // no qualities, so the phrase stays as it was and one value is taken.
    NounPhrase phrase = king(3);
    ASSERT_TRUE(pickQuality(poet, random, phrase).ok());
    const NounPhrase before = phrase;
    seedFor(2);
    ASSERT_TRUE(pickQuality(poet, random, phrase).ok());
    EXPECT_EQ(phrase.quality, before.quality);
    EXPECT_EQ(phrase.gender, Gender::They);
    EXPECT_EQ(phrase.types, before.types);
    EXPECT_EQ(random.state, 2u);
}

TEST_F(PhraseTest, ANewQualityReplacesTheOld) {
    NounPhrase phrase = king(3);
    ASSERT_TRUE(pickQuality(poet, random, phrase).ok());
    seedFor(50001);  // odd: /person/; then 266114624 % 2 = 0: the heart
    ASSERT_TRUE(pickQuality(poet, random, phrase).ok());
    EXPECT_EQ(phrase.quality, &poet.types[2].qualities[0]);
    EXPECT_EQ(phrase.gender, Gender::It);
    EXPECT_EQ(phrase.ownerGender, Gender::He);
}

TEST_F(PhraseTest, PickNounDropsTheQualityEvenForTheSameNoun) {
    NounPhrase phrase = king(3);
    ASSERT_TRUE(pickQuality(poet, random, phrase).ok());
    ASSERT_NE(phrase.quality, nullptr);
    seedFor(4);  // 4 % 2 = 0: the king again
    pickNoun(poet, random, phrase);
    EXPECT_EQ(phrase.nounIndex, 0);
    EXPECT_EQ(phrase.quality, nullptr);
    EXPECT_EQ(phrase.gender, Gender::He);
    EXPECT_EQ(phrase.typeCount, 2);
}

// No loaded Poet has a noun without types; one made by hand fails before
// anything is drawn.
TEST_F(PhraseTest, ANounWithoutTypesIsAFailure) {
    const Noun bare{"the nobody", Gender::It, 0, nullptr};
    NounPhrase phrase{};
    phrase.noun = &bare;
    refreshPhrase(phrase);
    seedFor(3);
    const RandomSource before = random;
    EXPECT_EQ(rendered(pickQuality(poet, random, phrase)), "Strangely this noun had no types\n");
    EXPECT_EQ(random.state, before.state);
    EXPECT_EQ(phrase.quality, nullptr);
}

}  // namespace

}  // namespace bardolex
