#include "poet/noun_line.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "base/tracked_memory.h"
#include "poet/types.h"
#include "support/capture.h"
#include "support/discovered.h"

namespace bardolex {

namespace {

struct Parsed {
    std::string output;
    std::string text;
    Gender gender = Gender::He;
    std::vector<std::string> types;
    std::string line;  // the line as the parser left it
};

// The ways the loader reads a line: its text a copy and its types in a room
// of their own, or its text the line itself and its types over the numbers
// of the names that discovery met.
constexpr bool kInPlace[] = {false, true};
const char* wayOf(bool inPlace) { return inPlace ? ", in place" : ""; }

// Parses `line`, followed by another line as a section's end follows its
// lines, after discovering the names of `context` and of the line, with the
// `failAt`th allocation of the parse refused (0 for none).
Parsed parse(const std::string& line, const std::string& context = "", bool inPlace = false,
             std::int64_t failAt = 0) {
    std::string text = context + "\n" + line + "\n" + std::string(40, 'z');
    Parsed parsed;
    const HeapBalance balance;
    {  // the blocks go back before the balance is read
        Discovered found(text);
        EXPECT_EQ(found.failure, "");
        const std::int32_t index = found.table.count - 2;
        std::int32_t room[32];
        Noun noun{};
        Status status;
        {
            const TestAllocations allocations(failAt);
            status = parseNounLines(found.blocks, found.table, index, 1, found.names, inPlace, room,
                                    &noun, found.types);
        }
        parsed.output = rendered(status);
        parsed.line = found.table.lines[index];
        if (status.ok()) {
            parsed.text = noun.text;
            parsed.gender = noun.gender;
            for (std::int32_t i = 0; i < noun.typeCount; ++i)
                parsed.types.emplace_back(found.poet.types[noun.types[i]].name);
        }
    }
    EXPECT_TRUE(balance.givenBack());
    return parsed;
}

struct NounRow {
    std::string line;
    std::string context;
    std::string text;
    Gender gender;
    std::vector<std::string> types;
};

// Lines that parse, each after the names of its context: the noun's text,
// gender and types, in the order of their indices.
const std::vector<NounRow>& nounRows() {
    static const std::vector<NounRow> rows = {
        {"black cat (it) /animal/pet/", "", "black cat ", Gender::It, {"/pet/", "/animal/"}},
        {"  the king(he) /person/", "", "  the king", Gender::He, {"/person/"}},
        {"(she) /x/", "", "", Gender::She, {"/x/"}},
        {"a(we) b(he) /x/", "", "a", Gender::He, {"/x/"}},
        {"a(i) /x/ (it)", "", "a", Gender::It, {"/x/"}},
        {"big (old) dog (he) /animal/", "", "big ", Gender::He, {"/animal/"}},
        {"x(they) /a/", "", "x", Gender::They, {"/a/"}},
        {"x(i) /a/", "", "x", Gender::I, {"/a/"}},
        {"x(we) /a/", "", "x", Gender::We, {"/a/"}},
        {"50% off(it) /a/", "", "50% off", Gender::It, {"/a/"}},
        // The order follows the file's types, not the line's tags.
        {"x(it) /pet/animal/", "/animal/ /pet/", "x", Gender::It, {"/pet/", "/animal/"}},
        {"x(it) /animal/ /pet/", "", "x", Gender::It, {"/pet/", "/ /", "/animal/"}},
        {"and/or (it) /x/", "", "and/or ", Gender::It, {"/x/", "/or (it) /"}},
        // A name written twice is one type.
        {"x(it) /animal/animal/", "", "x", Gender::It, {"/animal/"}},
        {"x(it) /a/b/a/", "", "x", Gender::It, {"/b/", "/a/"}},
        // Three names, the most lines have, in every order and with repeats.
        {"x(it) /a/b/c/", "/a/b/c/", "x", Gender::It, {"/c/", "/b/", "/a/"}},
        {"x(it) /a/c/b/", "/a/b/c/", "x", Gender::It, {"/c/", "/b/", "/a/"}},
        {"x(it) /b/a/c/", "/a/b/c/", "x", Gender::It, {"/c/", "/b/", "/a/"}},
        {"x(it) /b/c/a/", "/a/b/c/", "x", Gender::It, {"/c/", "/b/", "/a/"}},
        {"x(it) /c/a/b/", "/a/b/c/", "x", Gender::It, {"/c/", "/b/", "/a/"}},
        {"x(it) /c/b/a/", "/a/b/c/", "x", Gender::It, {"/c/", "/b/", "/a/"}},
        {"x(it) /b/b/a/", "/a/b/c/", "x", Gender::It, {"/b/", "/a/"}},
        {"x(it) /a/b/b/", "/a/b/c/", "x", Gender::It, {"/b/", "/a/"}},
        {"x(it) /c/a/a/", "/a/b/c/", "x", Gender::It, {"/c/", "/a/"}},
        {"x(it) /a/a/a/", "/a/b/c/", "x", Gender::It, {"/a/"}},
        // More names than a line usually holds.
        {"x(it) /a/b/c/d/e/f/g/h/i/j/k/l/m/n/o/p/q/r/a/",
         "",
         "x",
         Gender::It,
         {"/r/", "/q/", "/p/", "/o/", "/n/", "/m/", "/l/", "/k/", "/j/", "/i/", "/h/", "/g/", "/f/",
          "/e/", "/d/", "/c/", "/b/", "/a/"}},
        // Look-alikes of markers mark nothing.
        {"x(ith) y(i) /a/", "", "x", Gender::I, {"/a/"}},
        {"x(h) (s) (t) (w) (we) /a/", "", "x", Gender::We, {"/a/"}},
        {"x( (she /a/ (the)(they)", "", "x", Gender::They, {"/a/"}},
        // Markers and their "(" on either side of sixteen bytes of the line,
        // and of 32, a step of the scan.
        {"abcdefghijklmno(it) /x/", "", "abcdefghijklmno", Gender::It, {"/x/"}},
        {"abcdefghijklmnop(she) /x/", "", "abcdefghijklmnop", Gender::She, {"/x/"}},
        {"abcdefghijklm(she) /x/", "", "abcdefghijklm", Gender::She, {"/x/"}},
        {"abcdefghijklmnopqrstuvwxyz01234(i) /x/",
         "",
         "abcdefghijklmnopqrstuvwxyz01234",
         Gender::I,
         {"/x/"}},
        {"abcdefghijklmnopqrstuvwxyz012345(we) /x/",
         "",
         "abcdefghijklmnopqrstuvwxyz012345",
         Gender::We,
         {"/x/"}},
        {"abcdefghijklmnopqrstuvwxyz0(they) /x/",
         "",
         "abcdefghijklmnopqrstuvwxyz0",
         Gender::They,
         {"/x/"}},
        {"a(it) and a tail past the first step of the line (he) /x/", "", "a", Gender::He, {"/x/"}},
        {"a long noun of a text(we) and then (he) /x/",
         "",
         "a long noun of a text",
         Gender::He,
         {"/x/"}},
        {"a(i) and a much longer tail /x/ with (she) in it", "", "a", Gender::She, {"/x/"}},
    };
    return rows;
}

TEST(ParseNounLinesTest, TextGenderAndTypes) {
    for (const NounRow& row : nounRows()) {
        for (const bool inPlace : kInPlace) {
            const std::string how = row.line + wayOf(inPlace);
            const Parsed parsed = parse(row.line, row.context, inPlace);
            EXPECT_EQ(parsed.output, "") << how;
            EXPECT_EQ(parsed.text, row.text) << how;
            EXPECT_EQ(parsed.gender, row.gender) << how;
            EXPECT_EQ(parsed.types, row.types) << how;
            EXPECT_EQ(parsed.line, inPlace ? row.text : row.line) << how;
        }
        // The linter's search reads the line alone, where nothing after it
        // may be read.
        const GenderMarker* marker = findGenderMarker(row.line);
        ASSERT_NE(marker, nullptr) << row.line;
        EXPECT_EQ(marker->gender, row.gender) << row.line;
    }
}

TEST(ParseNounLinesTest, FailuresWriteTheirMessagesAndLeaveTheLine) {
    struct Row {
        std::string line;
        std::string output;
        std::int64_t failAt = 0;
        bool copyOnly = false;
    };
    const Row rows[] = {
        {"the king(He) /person/",
         "Trouble on line:\nthe king(He) /person/\nCouldnt find genda of noun\nIt went wrong\n"},
        {"the king /person/",
         "Trouble on line:\nthe king /person/\nCouldnt find genda of noun\nIt went wrong\n"},
        {"the king(he) /person", "No types found for verb\bIt went wrong\n"},
        {"the king(he)", "No types found for verb\bIt went wrong\n"},
        // The copy of the text, the only block, refused.
        {"the king(he) /person/", "Couldnt allocate 9 bytes\nRan out of memory\n", 1, true},
    };
    for (const Row& row : rows) {
        for (const bool inPlace : kInPlace) {
            if (row.copyOnly && inPlace) continue;
            const Parsed parsed = parse(row.line, "/other/", inPlace, row.failAt);
            EXPECT_EQ(parsed.output, row.output) << row.line << wayOf(inPlace);
            EXPECT_EQ(parsed.line, row.line) << row.line << wayOf(inPlace);
        }
    }
}

// A section's lines are read in one walk, 64 bytes a step whatever their
// lengths: shifted through every place in a step, every line of the table
// above, one after another, reads as it reads alone.
TEST(ParseNounLinesTest, EveryPlaceInAStepReadsAsEachLineAlone) {
    const std::vector<NounRow>& rows = nounRows();
    const auto count = static_cast<std::int32_t>(rows.size());
    for (const bool inPlace : kInPlace) {
        for (std::size_t shift = 1; shift <= 64; ++shift) {
            // The contexts' names come first, as each row's came before its line.
            std::string text = std::string(shift, 'x') + "\n";
            for (const NounRow& row : rows) text += row.line + "\n";
            text += "/animal/ /pet/ /a/b/c/\n&END";
            Discovered found(text);
            ASSERT_EQ(found.failure, "");
            const LineNames& names = found.names;
            std::vector<std::int32_t> room(
                static_cast<std::size_t>(names.starts[1 + count] - names.starts[1]));
            std::vector<Noun> nouns(rows.size());
            ASSERT_EQ(rendered(parseNounLines(found.blocks, found.table, 1, count, names, inPlace,
                                              room.data(), nouns.data(), found.types)),
                      "");
            for (std::size_t i = 0; i < rows.size(); ++i) {
                const NounRow& row = rows[i];
                const Noun& noun = nouns[i];
                const std::string how =
                    row.line + wayOf(inPlace) + ", shifted by " + std::to_string(shift);
                EXPECT_EQ(noun.text, row.text) << how;
                EXPECT_EQ(noun.gender, row.gender) << how;
                // The walk's file orders the types its own way.
                std::vector<std::string> got;
                for (std::int32_t k = 0; k < noun.typeCount; ++k) {
                    if (k > 0) {
                        EXPECT_LT(noun.types[k - 1], noun.types[k]) << how;
                    }
                    got.emplace_back(found.poet.types[noun.types[k]].name);
                }
                std::vector<std::string> expected = row.types;
                std::sort(got.begin(), got.end());
                std::sort(expected.begin(), expected.end());
                EXPECT_EQ(got, expected) << how;
            }
        }
    }
}

}  // namespace

}  // namespace bardolex
