// Whole poems as the user sees them: the built program run in a directory of
// its own on a small poet file, its exact standard output and its status.
// Every expected poem below was worked out by hand from the generator's
// values, or is replayed from them where noted; the comment above each one
// lists the draws in the order the composer makes them (d0, d1, ... are the
// generator's results).
#include <gtest/gtest.h>

#include <cstddef>
#include <ctime>
#include <string>
#include <vector>

#include "composer/random.h"
#include "support/program.h"

namespace bardolex {

namespace {

// A poet file with the exclamation "O" and the given bodies of the nouns,
// verbs and qualities sections, each line ending in a line feed.
std::string poetFile(const std::string& nouns, const std::string& verbs,
                     const std::string& qualities) {
    return "&EXCLAMATIONS\nO\n&ENDEXCLAMATIONS\n&NOUNS\n" + nouns + "&ENDNOUNS\n&VERBS\n" + verbs +
           "&ENDVERBS\n&QUALITIES\n" + qualities + "&ENDQUALITIES\n";
}

// The king and the rose. Types: /thing/ 0, /person/ 1. Nouns: 0 the king
// (he, /person/), 1 the rose (it, /thing/). One verb, /person/ loves /thing/;
// /person/ has the quality heart (it, /thing/). Only the bare king fits as
// subject, so every pair but (king, rose) makes both phrases be picked again.
const std::string kKingAndRose =
    poetFile("the king(he) /person/\nthe rose(it) /thing/\n", "/person/thing/\n*sub loves *obj\n",
             "/person/\nheart(it) /thing/\n");

// The same with a second verb, /person/ greets /person/. The bare king now
// fits as object too, so a quality can be given to the object and shown.
const std::string kKingGreets =
    poetFile("the king(he) /person/\nthe rose(it) /thing/\n",
             "/person/thing/\n*sub loves *obj\n/person/person/\n*sub greets *obj\n",
             "/person/\nheart(it) /thing/\n");

// The king and the rose again, with "%" in both noun texts.
const std::string kPercent =
    poetFile("the 100% king(he) /person/\nthe %s rose(it) /thing/\n",
             "/person/thing/\n*sub loves *obj\n", "/person/\nheart(it) /thing/\n");

// One noun of gender I, one verb. Every draw but the exclamation chance has
// one outcome, and every transition leaves both phrases as they were.
const std::string kSelf = poetFile("i(i) /self/\n", "/self/self/\n*sub see *obj as *sub\n", "");

// One noun, one verb with a long template: after the first line, every line
// is the pronoun line, with or without the exclamation.
const std::string kSea = poetFile("the sea(it) /water/\n",
                                  "/water/water/\n*sub rolls over *obj and over *obj again\n", "");

class ComposeTest : public testing::Test {
  protected:
    ProgramResult run(const std::string& poet, const std::vector<std::string>& options) {
        dir.write("poet.txt", poet);
        std::vector<std::string> arguments{"poet.txt"};
        arguments.insert(arguments.end(), options.begin(), options.end());
        return runBardolex(arguments, dir.path());
    }
    TempDir dir;
};

TEST_F(ComposeTest, WritesThePoemTracedFromTheSeed) {
    struct Row {
        const char* name;
        const std::string& poet;
        std::vector<std::string> options;
        std::string output;
    };
    // Seed 12, the six lines and width 60 of the defaults.
    //  start: d0%2=0 king subject, d1%2=1 rose object.
    //  1: verb d2; d3%100=74 none; full texts. d4%100=75 swap: rose subject.
    //  2: no verb fits; re-pick d5,d6 = king,king (no fit), d7,d8 = king,rose;
    //     verb d9; d10%100=5 exclamation d11; both repeated: he, it.
    //     d12%100=82 no change.
    //  3: verb d13; d14%100=27 exclamation d15. d16%100=58 quality on the
    //     subject: type d17, quality d18, heart: the subject is /thing/ now.
    //  4: re-picks (d19,d20)..(d29,d30) = rose,rose rose,king rose,king
    //     rose,rose king,king rose,rose, then d31,d32 = king,rose: the same
    //     bare phrases as line 3, so he, it; verb d33; d34%100=44 none.
    //     d35%100=81 no change.
    //  5: verb d36; d37%100=10 exclamation d38. d39%100=13 new object:
    //     d40%2=1 rose again, still "it".
    //  6: verb d41; d42%100=35 none; last line, period.
    const std::string seed12 =
        "\n 12 \n\nThe king loves the rose,\nO he loves it,\nO he loves it,\nHe loves it,\n"
        "O he loves it,\nHe loves it.\n\n\n";
    const Row rows[] = {
        {"six lines with pronouns and exclamations", kKingAndRose, {"-S12"}, seed12},
        // 2147483660 is 12 with the top bit set: the same sequence, header 12.
        {"top bit of the seed", kKingAndRose, {"-S2147483660"}, seed12},
        // Seed 4.
        //  start: d0%2=0 king, d1%2=0 king; only "greets" fits.
        //  1: verb d2; d3%100=7 exclamation d4; full texts. d5%100=32
        //     quality on the object: type d6, quality d7, heart (/thing/).
        //  2: only "loves" fits; verb d8; d9%100=30 exclamation d10; the
        //     subject is repeated (he), the object has gained a quality
        //     (his heart). d11%100=34 quality on the object: type d12,
        //     quality d13, the same heart.
        //  3: verb d14; d15%100=62 none; the object is the same phrase, so
        //     the pronoun of the quality's gender: it.
        {"a quality",
         kKingGreets,
         {"-S4", "-L3"},
         "\n 4 \n\nO the king greets the king,\nO he loves his heart,\nHe loves it.\n\n\n"},
        // Seed 12 as above, first line only: the texts are copied as written.
        {"percent in noun texts",
         kPercent,
         {"-S12", "-L1"},
         "\n 12 \n\nThe 100% king loves the %s rose.\n\n\n"},
        // Seed 1.
        //  1: verb d2; d3%100=37 none; noun texts "i". d4%100=41 quality on
        //     the object: type d5, /self/ has none, unchanged.
        //  2: verb d6; d7%100=5 exclamation d8; pronouns i, me: mid-line the
        //     subject stays "i". d9%100=31 quality on the object: type d10.
        //  3: verb d11; d12%100=47 none; the line starts with the pronoun "i",
        //     which becomes "I".
        {"gender I",
         kSelf,
         {"-S1", "-L3"},
         "\n 1 \n\nI see i as i,\nO i see me as i,\nI see me as i.\n\n\n"},
        {"no lines", kKingAndRose, {"-S5", "-L0"}, "\n 5 \n\n\n\n"},
        {"negative lines", kKingAndRose, {"-S5", "-L4294967295"}, "\n 5 \n\n\n\n"},
        {"top bit with no lines", kKingAndRose, {"-S2147483653", "-L0"}, "\n 5 \n\n\n\n"},
        // Seed 12, first line: "The king loves the rose,\n" breaks at its space
        // at position 18; the rest, "    rose,\n", is short enough.
        {"wrapped one-line poem",
         kKingAndRose,
         {"-S12", "-L1", "-W20"},
         "\n 12 \n\nThe king loves the\n    rose.\n\n\n"},
        // Seed 12, first two lines. Line 1 breaks at positions 8, then 9 and
        // 7 of the indented segments; line 2, "O he loves it,", at 10.
        {"wrapped at width 12",
         kKingAndRose,
         {"-S12", "-L2", "-W12"},
         "\n 12 \n\nThe king\n    loves\n    the\n    rose,\nO he loves\n    it.\n\n\n"},
    };
    for (const Row& row : rows) {
        const ProgramResult result = run(row.poet, row.options);
        EXPECT_EQ(result.output, row.output) << row.name;
        EXPECT_EQ(result.status, 1) << row.name;
    }
}

TEST_F(ComposeTest, WritesAPoemLongerThanItsFirstBufferInFull) {
    // Seed 5.
    //  1: verb d2; d3%100=97 none; full texts. d4%100=17 new subject d5.
    //  2: verb d6; d7%100=78 none; pronouns. d8%100=8 new object d9.
    //  3: verb d10; d11%100=41 none. d12%100=41 quality on the object: d13.
    //  4: verb d14; d15%100=1 exclamation d16. d17%100=82 no change.
    //  5: verb d18; d19%100=87 none.
    // Past that, each line is the pronoun line with or without the "O".
    const ProgramResult result = run(kSea, {"-S5", "-L5000", "-W1000"});
    EXPECT_EQ(result.status, 1);
    const std::string header = "\n 5 \n\n";
    const std::string trailer = "\n\n";
    ASSERT_GT(result.output.size(), 64000u + header.size() + trailer.size());
    ASSERT_EQ(result.output.substr(0, header.size()), header);
    ASSERT_EQ(result.output.substr(result.output.size() - trailer.size()), trailer);
    const std::string poem =
        result.output.substr(header.size(), result.output.size() - header.size() - trailer.size());

    std::vector<std::string> lines;
    for (std::size_t start = 0; start < poem.size();) {
        const std::size_t end = poem.find('\n', start);
        ASSERT_NE(end, std::string::npos) << "line " << lines.size() + 1 << " has no line feed";
        lines.push_back(poem.substr(start, end - start));
        start = end + 1;
    }
    ASSERT_EQ(lines.size(), 5000u);
    const std::string pronouns = "it rolls over it and over it again";
    const std::vector<std::string> traced{
        "The sea rolls over the sea and over the sea again,",
        "It rolls over it and over it again,",
        "It rolls over it and over it again,",
        "O it rolls over it and over it again,",
        "It rolls over it and over it again,",
    };
    for (std::size_t i = 0; i < traced.size(); ++i)
        EXPECT_EQ(lines[i], traced[i]) << "line " << i + 1;
    for (std::size_t i = traced.size(); i < lines.size(); ++i) {
        const std::string end = i + 1 == lines.size() ? "." : ",";
        const bool plain = lines[i] == "I" + pronouns.substr(1) + end;
        const bool exclaimed = lines[i] == "O " + pronouns + end;
        EXPECT_TRUE(plain || exclaimed) << "line " << i + 1 << ": " << lines[i];
    }
}

// One noun, "it" with the types /a/ and /b/, and eight verbs under headers
// that alternate between the four pairs of those types and two pairs with
// /c/, which no noun carries. The six that fit, v0 to v5, are numbered in
// file order, so a line's verb is v(k) for its verb draw k of 6.
const std::string kInterleaved =
    poetFile("it(it) /a/b/\n",
             "/a/b/\n*sub v0 *obj\n/c/a/\n*sub x0 *obj\n/b/a/\n*sub v1 *obj\n/a/a/\n*sub v2 *obj\n"
             "/b/b/\n*sub v3 *obj\n/a/c/\n*sub x1 *obj\n/a/b/\n*sub v4 *obj\n/a/a/\n*sub v5 *obj\n",
             "");

// The poem kInterleaved gives, replayed from the generator: with one noun and
// no qualities every phrase is "it", and only the count of each transition's
// draws matters.
std::string interleavedPoem(std::uint32_t seedValue, int lines) {
    RandomSource random;
    seed(random, seedValue);
    randomBelow(random, 1);  // the subject's noun
    randomBelow(random, 1);  // the object's noun
    std::string poem = "\n " + std::to_string(seedValue) + " \n\n";
    for (int line = 0; line < lines; ++line) {
        const std::int32_t verb = randomBelow(random, 6);
        if (randomBelow(random, 100) <= 32) {
            randomBelow(random, 1);
            poem += "O it";
        } else {
            poem += "It";
        }
        poem += " v" + std::to_string(verb) + " it" + (line + 1 == lines ? ".\n" : ",\n");
        // A new noun or a quality's type is one draw; a swap or no change none.
        if (randomBelow(random, 100) < 60) randomBelow(random, 1);
    }
    return poem + "\n\n";
}

TEST_F(ComposeTest, TakesTheFittingVerbsInFileOrderAcrossHeaders) {
    for (std::uint32_t seedValue = 1; seedValue <= 40; ++seedValue) {
        const ProgramResult result =
            run(kInterleaved, {"-S" + std::to_string(seedValue), "-L12", "-W200"});
        EXPECT_EQ(result.output, interleavedPoem(seedValue, 12)) << "seed " << seedValue;
    }
}

TEST_F(ComposeTest, StopsWhenNoNounsFitAnyVerb) {
    struct Row {
        const char* name;
        std::string poet;
    };
    const Row rows[] = {
        {"no noun carries the verb's types",
         poetFile("the sea(it) /water/\n", "/stone/stone/\n*sub crushes *obj\n", "")},
        {"only a quality carries the verb's types",
         poetFile("the king(he) /person/\n", "/thing/thing/\n*sub warms *obj\n",
                  "/person/\nheart(it) /thing/\n")},
        {"no noun carries the object type",
         poetFile("the king(he) /person/\nthe rose(it) /thing/\n",
                  "/person/stone/\n*sub lifts *obj\n", "")},
    };
    for (const Row& row : rows) {
        const ProgramResult result = run(row.poet, {"-S1", "-L3"});
        EXPECT_EQ(result.output, "Couldnt find nouns to fit any verb\n") << row.name;
        EXPECT_EQ(result.status, 1) << row.name;
    }
}

TEST_F(ComposeTest, SameSeedGivesTheSamePoem) {
    const ProgramResult first = run(kKingGreets, {"-S7", "-L20"});
    const ProgramResult second = run(kKingGreets, {"-S7", "-L20"});
    EXPECT_EQ(first.status, 1);
    EXPECT_EQ(second.output, first.output);
    EXPECT_EQ(second.status, 1);
}

TEST_F(ComposeTest, HeaderOfAClockSeededRunReproducesItsPoem) {
    const long before = static_cast<long>(std::time(nullptr)) & 0x7FFFFFFF;
    const ProgramResult clocked = run(kKingGreets, {"-L20"});
    const long after = static_cast<long>(std::time(nullptr)) & 0x7FFFFFFF;
    EXPECT_EQ(clocked.status, 1);
    ASSERT_EQ(clocked.output.substr(0, 2), "\n ");
    const std::size_t end = clocked.output.find(" \n\n", 2);
    ASSERT_NE(end, std::string::npos) << clocked.output;
    const std::string number = clocked.output.substr(2, end - 2);
    ASSERT_FALSE(number.empty());
    ASSERT_EQ(number.find_first_not_of("0123456789"), std::string::npos) << number;
    const long seed = std::stol(number);
    EXPECT_GE(seed, before);
    EXPECT_LE(seed, after);

    const ProgramResult replayed = run(kKingGreets, {"-S" + number, "-L20"});
    EXPECT_EQ(replayed.output, clocked.output);
    EXPECT_EQ(replayed.status, 1);
}

}  // namespace

}  // namespace bardolex
