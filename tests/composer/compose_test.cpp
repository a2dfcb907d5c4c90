// Whole poems from composePoem in process, on poets loaded in process and a
// random source seeded in the test. Every expected poem below was worked out
// by hand from the generator's values; the comment above each one lists the
// draws in the order the composer makes them (d0, d1, ... are the
// generator's results). The same poems framed by the header line, through
// the built program, are in tests/driver/run_test.cpp.
#include "composer/compose.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <regex>
#include <span>
#include <string>
#include <vector>

#include "support/capture.h"
#include "support/model.h"
#include "support/poets.h"
#include "support/program.h"

namespace bardolex {

namespace {

// The king and the rose again, with "%" in both noun texts.
const std::string kPercent =
    poetFile("the 100% king(he) /person/\nthe %s rose(it) /thing/\n",
             "/person/thing/\n*sub loves *obj\n", "/person/\nheart(it) /thing/\n");

// One noun of gender I, one verb. Every draw but the exclamation chance has
// one outcome, and every transition leaves both phrases as they were.
const std::string kSelf = poetFile("i(i) /self/\n", "/self/self/\n*sub see *obj as *sub\n", "");

// One noun, one verb with a long template: after the first line, every line
// is the pronoun line, with or without the exclamation.
const std::string kRolling = poetFile(
    "the sea(it) /water/\n", "/water/water/\n*sub rolls over *obj and over *obj again\n", "");

// One noun, "it" with the types /a/ and /b/, and eight verbs under headers
// that alternate between the four pairs of those types and two pairs with
// /c/, which no noun carries. The six that fit, v0 to v5, are numbered in
// file order, so a line's verb is v(k) for its verb draw k of 6. With one
// noun and no qualities every phrase is "it".
const std::string kInterleaved =
    poetFile("it(it) /a/b/\n",
             "/a/b/\n*sub v0 *obj\n/c/a/\n*sub x0 *obj\n/b/a/\n*sub v1 *obj\n/a/a/\n*sub v2 *obj\n"
             "/b/b/\n*sub v3 *obj\n/a/c/\n*sub x1 *obj\n/a/b/\n*sub v4 *obj\n/a/a/\n*sub v5 *obj\n",
             "");

// A template without placeholders: the loader makes it "*sub weeps *obj".
const std::string kWeeps = poetFile("the king(he) /person/\n", "/person/person/\nweeps\n", "");

// The exclamations enclose the nouns, so their four lines are O, &NOUNS, the
// noun line and &ENDNOUNS.
const std::string kEnclosed =
    "&EXCLAMATIONS\nO\n&NOUNS\nthe king(he) /person/\n&ENDNOUNS\n&ENDEXCLAMATIONS\n"
    "&VERBS\n/person/person/\n*sub loves *obj\n&ENDVERBS\n&QUALITIES\n&ENDQUALITIES\n";

struct Composed {
    std::string output;  // what the failure writes; "" for a poem
    std::string poem;    // what the poem buffer holds; "" after a failure
};

// One poem in buffers of their usual first sizes, every block of it in a
// registry of its own that is given back before it returns.
Composed composeOnce(const Poet& poet, const VerbIndex* index, PoemShape shape,
                     std::uint32_t seedValue, const TextLengths* lengths = nullptr) {
    BlockRegistry blocks;
    PoemBuffers buffers{};
    RandomSource random;
    seed(random, seedValue);
    Status status = makeTextBuffer(blocks, kSubjectBuffer, buffers.subject);
    if (status.ok()) status = makeTextBuffer(blocks, kObjectBuffer, buffers.object);
    if (status.ok()) status = makeTextBuffer(blocks, kPoemBuffer, buffers.poem);
    if (status.ok()) status = composePoem(blocks, buffers, poet, index, lengths, shape, random);
    Composed composed{rendered(status), status.ok() ? buffers.poem.data : ""};
    // The length the composer tells is the poem's.
    if (status.ok()) {
        EXPECT_EQ(static_cast<std::size_t>(buffers.poemLength), composed.poem.size());
    }
    releaseAll(blocks);
    return composed;
}

// The poem with the index that the composer builds, checked against the one
// with an index built first and the texts' lengths kept, as a caller that
// keeps them does.
Composed compose(const std::string& poetText, PoemShape shape, std::uint32_t seedValue) {
    const HeapBalance balance;
    BlockRegistry blocks;
    const Poet& poet = loadText(blocks, poetText);
    const Composed composed = composeOnce(poet, nullptr, shape, seedValue);
    VerbIndex index{};
    EXPECT_EQ(rendered(indexVerbs(blocks, poet, index)), "");
    TextLengthRoom kept;
    EXPECT_TRUE(keepTextLengths(poet, kept));
    const Composed indexed = composeOnce(poet, &index, shape, seedValue, &kept.lengths);
    EXPECT_EQ(indexed.output, composed.output);
    EXPECT_EQ(indexed.poem, composed.poem);
    releaseAll(blocks);
    EXPECT_TRUE(balance.givenBack());
    return composed;
}

TEST(ComposeTest, WritesThePoemTracedFromTheSeed) {
    struct Row {
        const char* name;
        const std::string& poet;
        PoemShape shape;
        std::uint32_t seed;
        std::string poem;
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
    const Row rows[] = {
        {"six lines with pronouns and exclamations",
         kKingAndRose,
         {},
         12,
         "The king loves the rose,\nO he loves it,\nO he loves it,\nHe loves it,\n"
         "O he loves it,\nHe loves it.\n"},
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
         {3, 60},
         4,
         "O the king greets the king,\nO he loves his heart,\nHe loves it.\n"},
        // Seed 12 as above, first line only: the texts are copied as written.
        {"percent in noun texts", kPercent, {1, 60}, 12, "The 100% king loves the %s rose.\n"},
        // Seed 1.
        //  1: verb d2; d3%100=37 none; noun texts "i". d4%100=41 quality on
        //     the object: type d5, /self/ has none, unchanged.
        //  2: verb d6; d7%100=5 exclamation d8; pronouns i, me: mid-line the
        //     subject stays "i". d9%100=31 quality on the object: type d10.
        //  3: verb d11; d12%100=47 none; the line starts with the pronoun "i",
        //     which becomes "I".
        {"gender I", kSelf, {3, 60}, 1, "I see i as i,\nO i see me as i,\nI see me as i.\n"},
        {"no lines", kKingAndRose, {0, 60}, 5, ""},
        {"negative lines", kKingAndRose, {-1, 60}, 5, ""},
        // Seed 12, first line: "The king loves the rose,\n" breaks at its space
        // at position 18; the rest, "    rose,\n", is short enough.
        {"wrapped one-line poem", kKingAndRose, {1, 20}, 12, "The king loves the\n    rose.\n"},
        // Seed 12, first two lines. Line 1 breaks at positions 8, then 9 and
        // 7 of the indented segments; line 2, "O he loves it,", at 10.
        {"wrapped at width 12",
         kKingAndRose,
         {2, 12},
         12,
         "The king\n    loves\n    the\n    rose,\nO he loves\n    it.\n"},
        // Seed 12: the six verb draws name every fitting verb once.
        //  1: d2%6=5 v5; d3%100=74 none. d4%100=75 swap.
        //  2: d5%6=4 v4; d6%100=50 none. d7%100=72 swap.
        //  3: d8%6=3 v3; d9%100=96 none. d10%100=5 new object d11.
        //  4: d12%6=0 v0; d13%100=65 none. d14%100=27 new subject d15.
        //  5: d16%6=2 v2; d17%100=11 exclamation d18. d19%100=23 new subject d20.
        //  6: d21%6=1 v1; d22%100=90 none; last line.
        {"the fitting verbs in file order across headers, from seed 12",
         kInterleaved,
         {6, 200},
         12,
         "It v5 it,\nIt v4 it,\nIt v3 it,\nIt v0 it,\nO it v2 it,\nIt v1 it.\n"},
        // Seed 34: the six verbs again, in another order.
        //  1: d2%6=4 v4; d3%100=48 none. d4%100=90 no change.
        //  2: d5%6=2 v2; d6%100=75 none. d7%100=59 quality on the subject:
        //     type d8, no quality of /a/ or /b/, unchanged.
        //  3: d9%6=1 v1; d10%100=73 none. d11%100=45 the same, type d12.
        //  4: d13%6=3 v3; d14%100=2 exclamation d15. d16%100=83 no change.
        //  5: d17%6=5 v5; d18%100=54 none. d19%100=26 new subject d20.
        //  6: d21%6=0 v0; d22%100=10 exclamation d23; last line.
        {"the fitting verbs in file order across headers, from seed 34",
         kInterleaved,
         {6, 200},
         34,
         "It v4 it,\nIt v2 it,\nIt v1 it,\nO it v3 it,\nIt v5 it,\nO it v0 it.\n"},
        // One noun and one verb: every draw but the exclamation chance has
        // one outcome. From seed 5 the draws are 241355, 913028970, 14523489
        // and 983668597; the last is 97 modulo 100, so there is no
        // exclamation.
        {"a template without placeholders", kWeeps, {1, 60}, 5, "The king weeps the king.\n"},
        // From seed 3 the fourth draw, 1449194617, is 17 modulo 100, so the
        // line has an exclamation, and the fifth, 1941039829, is 1 modulo 4:
        // &NOUNS, whose "&" is not capitalised.
        {"an exclamation that starts with &",
         kEnclosed,
         {1, 60},
         3,
         "&NOUNS the king loves the king.\n"},
    };
    for (const Row& row : rows) {
        const Composed composed = compose(row.poet, row.shape, row.seed);
        EXPECT_EQ(composed.output, "") << row.name;
        EXPECT_EQ(composed.poem, row.poem) << row.name;
    }
}

TEST(ComposeTest, WritesAPoemLongerThanItsFirstBufferInFull) {
    // Seed 5.
    //  1: verb d2; d3%100=97 none; full texts. d4%100=17 new subject d5.
    //  2: verb d6; d7%100=78 none; pronouns. d8%100=8 new object d9.
    //  3: verb d10; d11%100=41 none. d12%100=41 quality on the object: d13.
    //  4: verb d14; d15%100=1 exclamation d16. d17%100=82 no change.
    //  5: verb d18; d19%100=87 none.
    // Past that, each line is the pronoun line with or without the "O".
    const Composed composed = compose(kRolling, {5000, 1000}, 5);
    ASSERT_EQ(composed.output, "");
    const std::string& poem = composed.poem;
    ASSERT_GT(poem.size(), 64000u);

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

TEST(ComposeTest, StopsWhenNoNounsFitAnyVerb) {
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
        const Composed composed = compose(row.poet, {3, 60}, 1);
        EXPECT_EQ(composed.output, "Couldnt find nouns to fit any verb\n") << row.name;
    }
}

// Whichever block of a poem is refused, the failure is that refusal, with
// the message of the buffer it was for, if any; nothing is held after it.
TEST(ComposeTest, EachRefusedBlockIsItsFailure) {
    BlockRegistry blocks;
    const Poet& poet = loadText(blocks, kKingGreets);
    const PoemShape shape{6, 20};
    std::int64_t total = 0;
    std::string poem;
    {
        const TestAllocations counting;
        poem = composeOnce(poet, nullptr, shape, 4).poem;
        total = counting.count();
    }
    ASSERT_NE(poem, "");
    const std::string buffers[] = {
        "Couldnt allocate space for subject string\nCouldnt allocate 256 bytes\n",
        "Couldnt allocate space for object string\nCouldnt allocate 256 bytes\n",
        "Ran out of memory allocating buffer to recieve poems\nCouldnt allocate 64000 bytes\n",
    };
    const std::regex refusal(
        "(Couldnt allocate space for subject string\n|Couldnt allocate space for object "
        "string\n|Ran out of memory allocating buffer to recieve poems\n)?Couldnt allocate "
        "[1-9][0-9]* bytes\nRan out of memory\n");
    ASSERT_GT(total, 3);
    for (std::int64_t failAt = 1; failAt <= total; ++failAt) {
        const HeapBalance balance;
        Composed composed;
        {
            const TestAllocations allocations(failAt);
            composed = composeOnce(poet, nullptr, shape, 4);
        }
        EXPECT_EQ(composed.poem, "") << failAt;
        if (failAt <= 3) {
            EXPECT_EQ(composed.output, buffers[failAt - 1] + "Ran out of memory\n");
        } else {
            EXPECT_TRUE(std::regex_match(composed.output, refusal)) << failAt << composed.output;
        }
        EXPECT_TRUE(balance.givenBack()) << failAt;
    }
    releaseAll(blocks);
}

// A noun longer than a phrase buffer grows the buffer it is written to, and
// a refused growth is that buffer's failure: the object's phrase is written
// first, then the subject's, each doubling its buffer to 512 bytes.
TEST(ComposeTest, ANounLongerThanItsBufferGrowsIt) {
    BlockRegistry blocks;
    const std::string noun(300, 'n');
    const Poet& poet =
        loadText(blocks, poetFile(noun + "(it) /thing/\n", "/thing/thing/\n*sub sees *obj\n", ""));
    const PoemShape shape{1, -1};
    std::int64_t total = 0;
    {
        const TestAllocations counting;
        // Neither phrase was on a line before: both are the noun itself.
        EXPECT_EQ(composeOnce(poet, nullptr, shape, 1).poem,
                  "N" + noun.substr(1) + " sees " + noun + ".\n");
        total = counting.count();
    }
    std::vector<std::string> refusals;
    for (std::int64_t failAt = 1; failAt <= total; ++failAt) {
        const HeapBalance balance;
        {
            const TestAllocations allocations(failAt);
            refusals.push_back(composeOnce(poet, nullptr, shape, 1).output);
        }
        EXPECT_TRUE(balance.givenBack()) << failAt;
    }
    const auto refused = [&](const std::string& output) {
        return std::count(refusals.begin(), refusals.end(), output);
    };
    EXPECT_EQ(refused("Couldnt allocate space for object string\nCouldnt allocate 512 bytes\n"
                      "Ran out of memory\n"),
              1);
    EXPECT_EQ(refused("Couldnt allocate space for subject string\nCouldnt allocate 512 bytes\n"
                      "Ran out of memory\n"),
              1);
    releaseAll(blocks);
}

// Many nouns, so that the room of lengths is large enough to be fresh pages
// of the system's rather than the heap's.
std::string manyNouns() {
    std::string text = "&EXCLAMATIONS\nO\n&ENDEXCLAMATIONS\n&NOUNS\n";
    for (int i = 0; i < 40000; ++i)
        text += i % 2 == 0 ? "the king(he) /person/\n" : "a rose(it) /person/\n";
    return text +
           "&ENDNOUNS\n&VERBS\n/person/person/\n*sub loves *obj\n&ENDVERBS\n"
           "&QUALITIES\n&ENDQUALITIES\n";
}

// Poems from the bundled vocabulary, whose types hold qualities of their
// own, and from one of many nouns, with the lengths of its texts kept from
// poem to poem: they start unmeasured, change no byte, and each length kept
// is its text's.
TEST(ComposeTest, KeptLengthsAreTheTextsLengthsAndChangeNoPoem) {
    for (const std::string& text : {sourceFile("poet.txt"), manyNouns()}) {
        BlockRegistry blocks;
        const Poet& poet = loadText(blocks, text);
        VerbIndex index{};
        ASSERT_EQ(rendered(indexVerbs(blocks, poet, index)), "");
        TextLengthRoom kept;
        ASSERT_TRUE(keepTextLengths(poet, kept));
        const std::span<const KeptLength> room(kept.room.get(), textCount(poet));
        EXPECT_TRUE(
            std::all_of(room.begin(), room.end(), [](KeptLength length) { return length == 0; }));
        const PoemShape shape{6, 40};
        for (std::uint32_t seedValue = 0; seedValue < 300; ++seedValue) {
            ASSERT_EQ(composeOnce(poet, &index, shape, seedValue, &kept.lengths).poem,
                      composeOnce(poet, &index, shape, seedValue).poem)
                << "seed " << seedValue;
        }

        const TextLengths& lengths = kept.lengths;
        std::size_t measured = 0;
        const auto check = [&](KeptLength length, const char* text) {
            if (length == 0) return;
            ++measured;
            EXPECT_EQ(static_cast<std::size_t>(length - 1), std::strlen(text)) << text;
        };
        for (std::int32_t i = 0; i < poet.exclamationCount; ++i)
            check(lengths.exclamations[i], poet.exclamations[i]);
        for (std::int32_t i = 0; i < poet.nounCount; ++i)
            check(lengths.nouns[i], poet.nouns[i].text);
        for (std::int32_t i = 0; i < poet.verbCount; ++i)
            check(lengths.verbs[i], poet.verbs[i].text);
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
                  textCount(poet));
        // The poems measured most of the verbs.
        EXPECT_GT(measured, static_cast<std::size_t>(poet.verbCount) / 2);
        releaseAll(blocks);
    }
}

}  // namespace

}  // namespace bardolex
