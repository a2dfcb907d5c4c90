#include "composer/verb_index.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "support/capture.h"
#include "support/model.h"
#include "support/poets.h"

namespace bardolex {
namespace {

std::int32_t typeNamed(const Poet& poet, const std::string& name) {
    for (std::int32_t i = 0; i < poet.typeCount; ++i) {
        if (name == poet.types[i].name) return i;
    }
    ADD_FAILURE() << "no type " << name;
    return -1;
}

// A phrase that carries exactly `types`, ascending as the loader gives them.
NounPhrase carrying(const Poet& poet, const std::vector<std::string>& names,
                    std::vector<std::int32_t>& types) {
    types.clear();
    for (const std::string& name : names) types.push_back(typeNamed(poet, name));
    std::sort(types.begin(), types.end());
    NounPhrase phrase{};
    phrase.typeCount = static_cast<std::int32_t>(types.size());
    phrase.types = types.data();
    return phrase;
}

std::vector<std::string> texts(const Poet& poet, std::span<const std::int32_t> verbs) {
    std::vector<std::string> result;
    for (std::int32_t verb : verbs) result.emplace_back(poet.verbs[verb].text);
    return result;
}

// The fitting verbs, position by position.
std::vector<std::string> fittingInOrder(const Poet& poet, const FittingVerbs& fitting) {
    std::vector<std::string> result;
    for (std::int32_t position = 0; position < fitting.verbCount; ++position) {
        result.emplace_back(fittingVerb(fitting, poet, position).text);
    }
    return result;
}

// A poet loaded from `text`, its verb index, and room for the verbs that fit
// a line: all blocks of one registry, given back at the end.
struct Indexed {
    explicit Indexed(const std::string& text) : poet(loadText(blocks, text)) {
        EXPECT_EQ(rendered(indexVerbs(blocks, poet, index)), "");
        EXPECT_EQ(rendered(makeFittingVerbs(blocks, fitting)), "");
    }
    ~Indexed() { releaseAll(blocks); }
    BlockRegistry blocks;
    const Poet& poet;
    VerbIndex index{};
    FittingVerbs fitting{};
};

// `count` type names after a "/", each closed by its own: "t0/t1/.../".
std::string moreTypeNames(int count) {
    std::string names;
    for (int i = 0; i < count; ++i) names += "t" + std::to_string(i) + "/";
    return names;
}

// Six verbs under five headers, the pair /a/ /b/ met three times apart.
// With `extraTypes` more type names, the pairs are too many for a table of
// them all, and each pair's run is searched for instead.
std::string sixVerbs(int extraTypes = 0) {
    return poetFile("x(it) /a/b/c/" + moreTypeNames(extraTypes) + "\n",
                    "/a/b/\n*sub v0 *obj\n/b/a/\n*sub v1 *obj\n/a/b/\n*sub v2 *obj\n"
                    "/a/a/\n*sub v3 *obj\n/b/b/\n*sub v4 *obj\n/a/b/\n*sub v5 *obj\n",
                    "");
}

TEST(VerbIndexTest, EachPairsVerbsInFileOrder) {
    for (const int extraTypes : {0, 70}) {
        SCOPED_TRACE(extraTypes);
        const Indexed indexed(sixVerbs(extraTypes));
        const Poet& poet = indexed.poet;
        EXPECT_EQ(indexed.index.pairStarts != nullptr, extraTypes == 0);
        struct Row {
            const char* subject;
            const char* object;
            std::vector<std::string> verbs;
        };
        const Row rows[] = {
            {"/a/", "/b/", {"*sub v0 *obj", "*sub v2 *obj", "*sub v5 *obj"}},
            {"/b/", "/a/", {"*sub v1 *obj"}},
            {"/a/", "/a/", {"*sub v3 *obj"}},
            {"/b/", "/b/", {"*sub v4 *obj"}},
            {"/c/", "/a/", {}},
            {"/a/", "/c/", {}},
        };
        for (const Row& row : rows) {
            EXPECT_EQ(texts(poet, verbsOf(indexed.index, typeNamed(poet, row.subject),
                                          typeNamed(poet, row.object))),
                      row.verbs)
                << row.subject << " " << row.object;
        }
    }
}

TEST(VerbIndexTest, FittingVerbsAreCountedOnceAndTakenInFileOrder) {
    Indexed indexed(sixVerbs());
    const Poet& poet = indexed.poet;
    const VerbIndex& index = indexed.index;
    FittingVerbs& fitting = indexed.fitting;
    struct Row {
        const char* name;
        std::vector<std::string> subject;
        std::vector<std::string> object;
        std::vector<std::string> verbs;
    };
    const Row rows[] = {
        {"every pair",
         {"/a/", "/b/"},
         {"/a/", "/b/"},
         {"*sub v0 *obj", "*sub v1 *obj", "*sub v2 *obj", "*sub v3 *obj", "*sub v4 *obj",
          "*sub v5 *obj"}},
        {"objects of /b/ only",
         {"/a/", "/b/"},
         {"/b/"},
         {"*sub v0 *obj", "*sub v2 *obj", "*sub v4 *obj", "*sub v5 *obj"}},
        {"one run", {"/b/"}, {"/a/"}, {"*sub v1 *obj"}},
        {"none", {"/c/"}, {"/a/", "/b/", "/c/"}, {}},
    };
    // Each row's type arrays live on, as a poet's do: the next row's are others.
    std::vector<std::vector<std::int32_t>> types(2 * std::size(rows));
    for (std::size_t i = 0; i < std::size(rows); ++i) {
        const Row& row = rows[i];
        ASSERT_EQ(
            rendered(collectFitting(fitting, index, poet, carrying(poet, row.subject, types[2 * i]),
                                    carrying(poet, row.object, types[2 * i + 1]))),
            "")
            << row.name;
        EXPECT_EQ(fitting.verbCount, static_cast<std::int32_t>(row.verbs.size())) << row.name;
        EXPECT_EQ(fittingInOrder(poet, fitting), row.verbs) << row.name;
    }
    // The same arrays again, one row twice in a row: what was kept is right.
    for (std::size_t i = std::size(rows); i-- > 0;) {
        for (int again = 0; again < 2; ++again) {
            const NounPhrase subject = carrying(poet, rows[i].subject, types[2 * i]);
            const NounPhrase object = carrying(poet, rows[i].object, types[2 * i + 1]);
            ASSERT_EQ(rendered(collectFitting(fitting, index, poet, subject, object)), "");
            EXPECT_EQ(fittingInOrder(poet, fitting), rows[i].verbs) << rows[i].name << " again";
        }
    }
}

// A verbs section with a header for every pair of `names`, `rounds` times
// over, each followed by a verb of its own; `expected` gets the verbs in order.
std::string everyPair(std::span<const char* const> names, int rounds,
                      std::vector<std::string>& expected) {
    std::string verbs;
    for (int round = 0; round < rounds; ++round) {
        for (const char* subject : names) {
            for (const char* object : names) {
                const std::string verb = "*sub " + std::to_string(expected.size()) + " *obj";
                verbs += std::string(subject) + (object + 1) + "\n" + verb + "\n";
                expected.push_back(verb);
            }
        }
    }
    return verbs;
}

// Nine pairs of three types, each with its verb: more runs than the first room.
TEST(VerbIndexTest, TheRoomForRunsGrows) {
    std::vector<std::string> expected;
    const char* names[] = {"/a/", "/b/", "/c/"};
    Indexed indexed(poetFile("x(it) /a/b/c/\n", everyPair(names, 1, expected), ""));
    const Poet& poet = indexed.poet;
    FittingVerbs& fitting = indexed.fitting;
    std::vector<std::int32_t> subjectTypes;
    std::vector<std::int32_t> objectTypes;
    const NounPhrase subject = carrying(poet, {"/a/", "/b/", "/c/"}, subjectTypes);
    const NounPhrase object = carrying(poet, {"/a/", "/b/", "/c/"}, objectTypes);
    // Refused, the room grows to the nine runs there can be at most; and the
    // same phrases after it are collected afresh.
    {
        const TestAllocations allocations(1);
        EXPECT_EQ(rendered(collectFitting(fitting, indexed.index, poet, subject, object)),
                  "Couldnt allocate 144 bytes\nRan out of memory\n");
    }
    ASSERT_EQ(rendered(collectFitting(fitting, indexed.index, poet, subject, object)), "");
    EXPECT_EQ(fitting.runCount, 9);
    EXPECT_GE(fitting.capacity, 9);
    EXPECT_EQ(fittingInOrder(poet, fitting), expected);
}

// The fitting verbs in file order however they are found: a few runs of a
// few verbs are walked, and many runs or many verbs searched.
TEST(VerbIndexTest, FittingVerbsOfManyRunsKeepFileOrder) {
    const char* names[] = {"/a/", "/b/", "/c/", "/d/", "/e/"};
    for (const int rounds : {2, 40}) {
        SCOPED_TRACE(rounds);
        std::vector<std::string> expected;
        Indexed indexed(poetFile("x(it) /a/b/c/d/e/\n", everyPair(names, rounds, expected), ""));
        const Poet& poet = indexed.poet;
        const VerbIndex& index = indexed.index;
        FittingVerbs& fitting = indexed.fitting;
        std::vector<std::int32_t> subjectTypes;
        std::vector<std::int32_t> objectTypes;
        const std::vector<std::string> all(std::begin(names), std::end(names));
        ASSERT_EQ(rendered(collectFitting(fitting, index, poet, carrying(poet, all, subjectTypes),
                                          carrying(poet, all, objectTypes))),
                  "");
        EXPECT_EQ(fitting.runCount, 25);
        EXPECT_EQ(fittingInOrder(poet, fitting), expected);
        // Two runs of many verbs each.
        std::vector<std::int32_t> fewSubjects;
        std::vector<std::int32_t> fewObjects;
        ASSERT_EQ(rendered(collectFitting(fitting, index, poet,
                                          carrying(poet, {"/a/", "/b/"}, fewSubjects),
                                          carrying(poet, {"/c/"}, fewObjects))),
                  "");
        std::vector<std::string> twoRuns;
        for (std::size_t i = 0; i < expected.size(); ++i) {
            const std::size_t pair = i % 25;
            if (pair == 2 || pair == 7) twoRuns.push_back(expected[i]);
        }
        EXPECT_EQ(fitting.runCount, 2);
        EXPECT_EQ(fittingInOrder(poet, fitting), twoRuns);
    }
}

// Whether drawing bare nouns again can ever fit a verb: the first verb's
// types carried, only a later verb's, or no verb's.
TEST(VerbIndexTest, KnowsWhetherSomePairOfNounsFits) {
    struct Row {
        const char* name;
        const char* nouns;
        const char* verbs;
        const char* qualities;
        bool fits;
    };
    const Row rows[] = {
        {"the first verb fits", "the king(he) /person/\n", "/person/person/\n*sub v *obj\n", "",
         true},
        {"a later verb fits", "the king(he) /person/\nthe rose(it) /thing/\n",
         "/person/stone/\n*sub v *obj\n/thing/person/\n*sub w *obj\n", "", true},
        {"only a quality carries the types", "the king(he) /person/\n",
         "/thing/thing/\n*sub v *obj\n", "/person/\nheart(it) /thing/\n", false},
    };
    // With 70 more types, which a quality names, the pairs are too many for
    // a table, and the index is built by type.
    const std::string manyTypes = "/t0/\ny(it) /" + moreTypeNames(70) + "\n";
    for (const Row& row : rows) {
        for (const bool withMany : {false, true}) {
            BlockRegistry blocks;
            const Poet& poet = loadText(
                blocks, poetFile(row.nouns, row.verbs,
                                 std::string(row.qualities) + (withMany ? manyTypes : "")));
            VerbIndex index{};
            ASSERT_EQ(rendered(indexVerbs(blocks, poet, index)), "") << row.name;
            EXPECT_EQ(index.pairStarts == nullptr, withMany) << row.name;
            EXPECT_EQ(index.pairsCanFit, row.fits) << row.name << (withMany ? ", many types" : "");
            releaseAll(blocks);
        }
    }
}

}  // namespace
}  // namespace bardolex
