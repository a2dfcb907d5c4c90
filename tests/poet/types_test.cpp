#include "poet/types.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "base/tracked_memory.h"
#include "base/tracked_memory_testing.h"
#include "poet/types_testing.h"
#include "support/capture.h"
#include "support/discovered.h"

namespace bardolex {

namespace {

std::vector<std::string> discovered(std::string text) {
    Discovered found(text);
    EXPECT_EQ(found.failure, "");
    const Poet& poet = found.poet;
    const TypeList& types = found.types;
    std::vector<std::string> names;
    for (std::int32_t i = 0; i < poet.typeCount; ++i) {
        names.emplace_back(poet.types[i].name);
        EXPECT_EQ(findType(types, poet.types[i].name), i) << poet.types[i].name;
        EXPECT_EQ(poet.types[i].qualityCount, 0);
    }
    EXPECT_EQ(findType(types, "/nowhere/"), -1);
    for (const TypeListEntry* entry = types.head; entry != nullptr; entry = entry->next) {
        EXPECT_EQ(entry->length, static_cast<std::int32_t>(std::strlen(entry->name)))
            << entry->name;
    }
    return names;
}

// Every run from a slash to the next, with its position: names short and
// long, side by side, at the line's end or not, and slashes eight and more
// bytes apart, as the search for a closing slash meets them.
TEST(ForEachTypeNameTest, EveryRunBetweenTwoSlashes) {
    struct Row {
        std::string line;
        std::vector<std::string> names;
        std::vector<std::size_t> positions;
    };
    const std::string longName = "/" + std::string(19, 'n') + "/";
    const Row rows[] = {
        {"no slash at all", {}, {}},
        {"one / only", {}, {}},
        {"the king(he) /person/", {"/person/"}, {13}},
        {"/a/b/", {"/a/", "/b/"}, {0, 2}},
        {"//", {"//"}, {0}},
        {"x /abcdefg/abcdefgh/abcdefghi/ tail",
         {"/abcdefg/", "/abcdefgh/", "/abcdefghi/"},
         {2, 10, 19}},
        {"rose" + longName + "y", {longName}, {4}},
        {longName + "z/", {longName, "/z/"}, {0, 20}},
        {"/1234567/", {"/1234567/"}, {0}},
        {"/12345678", {}, {}},
    };
    for (const Row& row : rows) {
        std::vector<std::string> names;
        std::vector<std::size_t> positions;
        forEachTypeName(row.line, [&](std::string_view name, std::size_t position) {
            names.emplace_back(name);
            positions.push_back(position);
        });
        EXPECT_EQ(names, row.names) << row.line;
        EXPECT_EQ(positions, row.positions) << row.line;
    }
}

TEST(DiscoverTypesTest, TheNameFirstSeenLastComesFirst) {
    struct Row {
        const char* name;
        std::string text;
        std::vector<std::string> types;
    };
    const Row rows[] = {
        {"two lines", "x /royal/male/\ny /royal/female/", {"/female/", "/male/", "/royal/"}},
        {"gap is a name", "/a/ /b/", {"/b/", "/ /", "/a/"}},
        {"empty name", "/a//b/", {"/b/", "//", "/a/"}},
        {"case matters", "/Man/man/", {"/man/", "/Man/"}},
        {"repeats keep their first place", "/a/b/a/\n/c/a/", {"/c/", "/b/", "/a/"}},
        {"single slash", "a/b\n/x/", {"/x/"}},
        {"comments hold none", ";/hidden/\n/shown/", {"/shown/"}},
        {"text before the first slash", "and/or (it) /x/", {"/x/", "/or (it) /"}},
        // Names of up to nine bytes are keyed by their own bytes, longer ones
        // by a hash and their length: the same bytes, lengths to either side.
        {"keys of every length",
         "//a/ab/abc/abcd/abcde/abcdef/abcdefg/abcdefgh/abcdefghi/\n"
         "/abcdefgh/abcdefg/ab/a/abcde/abcdefghi/abc/abcd//abcdef/",
         {"/abcdefghi/", "/abcdefgh/", "/abcdefg/", "/abcdef/", "/abcde/", "/abcd/", "/abc/",
          "/ab/", "/a/", "//"}},
        // The text is looked at 64 bytes a step; names of more than sixteen
        // bytes are hashed another way, and must be found again all the same.
        {"names across steps",
         "0123456789012345678901234567/name/then/a-name-longer-than-sixteen/\n"
         "/a-name-longer-than-sixteen/then/name/",
         {"/a-name-longer-than-sixteen/", "/then/", "/name/"}},
    };
    for (const Row& row : rows) EXPECT_EQ(discovered(row.text), row.types) << row.name;
}

// Pins the name index's multiplier while it lives.
struct PinnedMultiplier {
    explicit PinnedMultiplier(std::uint64_t multiplier) { pinNameMultiplier(multiplier); }
    ~PinnedMultiplier() { pinNameMultiplier(0); }
    PinnedMultiplier(const PinnedMultiplier&) = delete;
    PinnedMultiplier& operator=(const PinnedMultiplier&) = delete;
};

// With a multiplier of 1, a whole key's search starts at its bytes four to
// seven, so every name below starts at one slot, as names written against a
// known multiplier would; the long names' keys differ in their low bits
// only. Each must still be found as itself, through every growth.
TEST(DiscoverTypesTest, NamesThatMeetInOneSlotAreToldApart) {
    const PinnedMultiplier pinned(1);
    std::string text;
    std::vector<std::string> expected;
    for (int i = 0; i < 1500; ++i) {
        char whole[16];
        char hashed[32];
        std::snprintf(whole, sizeof whole, "/%04dxyz/", i);
        std::snprintf(hashed, sizeof hashed, "/a-longer-name-%04d/", i);
        text += std::string(whole) + std::string(hashed).substr(1) + "\n" + hashed + "\n";
        expected.insert(expected.begin(), {hashed, whole});
    }
    EXPECT_EQ(discovered(text), expected);
    // They did meet: the whole keys alone fill a run of 1,500 slots.
    Discovered found(text);
    const TypeList& types = found.types;
    std::int32_t run = 0;
    std::int32_t longest = 0;
    for (std::int32_t i = 0; i < types.slotCount; ++i) {
        run = types.slots[i].number != 0 ? run + 1 : 0;
        longest = std::max(longest, run);
    }
    EXPECT_GE(longest, 1500);
}

// Each list draws its own odd multiplier, so no file meets one known in advance.
TEST(DiscoverTypesTest, EachListDrawsItsOwnMultiplier) {
    std::string first = "/a/b/";
    std::string second = first;
    const Discovered one(first);
    const Discovered other(second);
    EXPECT_EQ(one.types.multiplier % 2, 1u);
    EXPECT_EQ(other.types.multiplier % 2, 1u);
    EXPECT_NE(one.types.multiplier, other.types.multiplier);
}

TEST(DiscoverTypesTest, ManyNamesKeepTheirOrder) {
    std::string text;
    for (int i = 0; i < 5000; ++i)
        text += "/t" + std::to_string(i) + "/t" + std::to_string(i / 2) + "/\n";
    const std::vector<std::string> names = discovered(text);
    ASSERT_EQ(names.size(), 5000u);
    EXPECT_EQ(names.front(), "/t4999/");
    EXPECT_EQ(names.back(), "/t0/");
}

TEST(DiscoverTypesTest, AFileWithoutNamesAsksForZeroBytes) {
    std::string text = "&NOUNS\nno names here\n";
    BlockRegistry blocks;
    Poet poet{};
    TypeList types{};
    LineNames names{};
    LineTable table{};
    ASSERT_EQ(rendered(prepareAndDiscover(blocks, text.data(), table, types, names)), "");
    EXPECT_EQ(rendered(fillTypeArray(blocks, types, poet)),
              "Couldnt allocate 0 bytes\nRan out of memory\n");
    releaseAll(blocks);
}

TEST(CollectTypeNamesTest, NamesAndIndicesWithoutATypeArray) {
    BlockRegistry blocks;
    std::string text = "x /royal/male/\ny /royal/female/";
    LineTable table{};
    ASSERT_TRUE(prepareLines(blocks, text.data(), table).ok());
    TypeList types;
    ASSERT_EQ(rendered(collectTypeNames(blocks, table, types)), "");
    EXPECT_EQ(types.count, 3);
    EXPECT_EQ(findType(types, "/female/"), 0);
    EXPECT_EQ(findType(types, "/male/"), 1);
    EXPECT_EQ(findType(types, "/royal/"), 2);
    EXPECT_EQ(findType(types, "/queen/"), -1);
    // What a held name's key is made of, asked for without its first slash
    // or with a NUL: no name of a line looks so, but an asker's may.
    EXPECT_EQ(findType(types, "xroyal/"), -1);
    EXPECT_EQ(findType(types, std::string_view("/male/\0", 7)), -1);
    EXPECT_EQ(findType(types, "/"), -1);
    EXPECT_EQ(findType(types, ""), -1);

    // A line at a time, the same list.
    TypeList walked{};
    for (std::int32_t i = 0; i < table.count; ++i) {
        ASSERT_TRUE(addTypeNames(blocks, walked, {table.lines[i], lineLength(table, i)}).ok());
    }
    ASSERT_TRUE(finishTypeNames(blocks, walked).ok());
    ASSERT_EQ(walked.count, types.count);
    for (const TypeListEntry* entry = walked.head; entry != nullptr; entry = entry->next) {
        EXPECT_EQ(findType(types, entry->name), entry->index) << entry->name;
    }

    std::string none = "no names\n";
    LineTable empty{};
    ASSERT_TRUE(prepareLines(blocks, none.data(), empty).ok());
    const std::int32_t before = trackedBlockCount(blocks);
    ASSERT_EQ(rendered(collectTypeNames(blocks, empty, types)), "");
    EXPECT_EQ(types.count, 0);
    EXPECT_EQ(findType(types, "/royal/"), -1);
    EXPECT_EQ(trackedBlockCount(blocks), before);
    releaseAll(blocks);
}

TEST(PrepareAndDiscoverTest, EachLinesNamesAreKeptInOrder) {
    struct Found {
        TypeList types{};
        LineNames names{};
    };
    std::string text = "x /b/a/\nno names\n/a/ /c/";
    BlockRegistry blocks;
    Found found;
    LineTable table{};
    ASSERT_TRUE(prepareAndDiscover(blocks, text.data(), table, found.types, found.names).ok());
    ASSERT_EQ(table.count, 3);
    const std::vector<std::int32_t> starts(found.names.starts, found.names.starts + 4);
    EXPECT_EQ(starts, (std::vector<std::int32_t>{0, 2, 2, 5}));
    const std::vector<std::string> expected = {"/b/", "/a/", "/a/", "/ /", "/c/"};
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(typeIndexOf(found.types, found.names.found[i]),
                  findType(found.types, expected[i]))
            << expected[i];
    }
    EXPECT_EQ(found.names.loneSlashLines, 0);
    releaseAll(blocks);
}

// A line with one "/" holds no name, so its names cannot tell that it holds a
// "/": such lines are counted, wherever the "/" stands.
TEST(PrepareAndDiscoverTest, LinesWithASingleSlashAreCounted) {
    std::string text = "/\nx /a/\nab/\n" + std::string(20, 'y') + "/z\n/a//\n";
    BlockRegistry blocks;
    TypeList types{};
    LineNames names{};
    LineTable table{};
    ASSERT_TRUE(prepareAndDiscover(blocks, text.data(), table, types, names).ok());
    EXPECT_EQ(names.loneSlashLines, 3);
    releaseAll(blocks);
}

TEST(PrepareAndDiscoverTest, LinesThatBeginWithAnAmpersandAreNoted) {
    struct Row {
        std::string text;
        std::int32_t count;
        std::vector<std::int32_t> first;  // the lines noted, as many as there is room for
    };
    std::string many;
    std::vector<std::int32_t> firstMany;
    for (std::int32_t i = 0; i < 40; ++i) {
        many += i % 2 == 0 ? "&x\n" : "x&\n";
        if (i % 2 == 0 && firstMany.size() < AmpersandLines::kRoom) firstMany.push_back(i);
    }
    many += std::string(63, '&') + "\n&" + std::string(70, 'y') + "\n&";
    const Row rows[] = {
        {"&A\nx\n&B", 2, {0, 2}},
        {"x\n&", 1, {1}},
        {"x\n", 0, {}},
        // Counted as the table counts: dropped lines take no index.
        {"; &not a line\n\n&A\n &B\n\t\n&C /a/\n", 2, {0, 2}},
        {many, 23, firstMany},
    };
    BlockRegistry blocks;
    for (const Row& row : rows) {
        std::string text = row.text;
        TypeList types{};
        LineNames names{};
        LineTable table{};
        ASSERT_TRUE(prepareAndDiscover(blocks, text.data(), table, types, names).ok());
        const AmpersandLines& noted = names.ampersands;
        EXPECT_TRUE(noted.walked);
        EXPECT_EQ(noted.count, row.count) << row.text;
        const auto kept = std::min(noted.count, AmpersandLines::kRoom);
        EXPECT_EQ(std::vector<std::int32_t>(noted.lines, noted.lines + kept), row.first)
            << row.text;
        for (std::int32_t line : row.first) EXPECT_EQ(table.lines[line][0], '&');
    }
    releaseAll(blocks);
}

// The walk looks at 64 bytes of the text a step, wherever its lines begin:
// shifted through every place in a step, lines and their names (short, long,
// across a step, at a line's end, at the text's end) come out as a line at a
// time reads them.
TEST(PrepareAndDiscoverTest, EveryPlaceInAStepReadsAsALineAtATime) {
    const std::string body = "a /bb/ /" + std::string(40, 'n') + "/\n/c/" + std::string(30, 'd') +
                             "/e/\nlone / slash\n//\n" + std::string(31, 'q') + "/f/\n/g/h";
    for (std::size_t shift = 1; shift <= 64; ++shift) {
        std::string text = std::string(shift, 'x') + "\n" + body;
        Discovered found(text);
        ASSERT_EQ(found.failure, "") << shift;
        const TypeList& types = found.types;
        const LineNames& names = found.names;
        const LineTable& table = found.table;
        ASSERT_EQ(table.count, 7) << shift;
        std::int32_t lone = 0;
        for (std::int32_t i = 0; i < table.count; ++i) {
            const std::string_view line(table.lines[i]);
            if (i + 1 < table.count) {
                EXPECT_EQ(table.lines[i + 1], line.data() + line.size() + 1);
            }
            std::vector<std::int32_t> expected;
            forEachTypeName(line, [&](std::string_view name, std::size_t) {
                expected.push_back(findType(types, name));
            });
            std::vector<std::int32_t> got;
            for (std::int32_t k = names.starts[i]; k < names.starts[i + 1]; ++k) {
                got.push_back(typeIndexOf(types, names.found[k]));
            }
            EXPECT_EQ(got, expected) << "shift " << shift << ", line " << line;
            lone += std::count(line.begin(), line.end(), '/') == 1;
        }
        EXPECT_EQ(names.loneSlashLines, lone) << shift;
    }
}

}  // namespace

}  // namespace bardolex
