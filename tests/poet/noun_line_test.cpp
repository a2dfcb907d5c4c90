#include "poet/noun_line.h"

#include <gtest/gtest.h>

#include <cstring>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/tracked_memory.h"
#include "support/capture.h"
#include "support/model.h"

namespace bardolex {

namespace {

struct Parsed {
    std::string output;
    bool ended = false;
    std::string text;
    Gender gender = Gender::He;
    std::vector<std::string> types;
};

// The three ways of reading a line: its text a copy, its text the line
// itself, and the latter with the names that discovery met on it.
enum class Way { Copy, InPlace, Found };
constexpr Way kWays[] = {Way::Copy, Way::InPlace, Way::Found};
const char* const kWayNames[] = {"", ", in place", ", with the names found"};

struct Discovery {
    TypeList types{};
    LineNames names{};
};

// Parses `line` after discovering the names of `context` and of the line.
Parsed parse(const std::string& line, const std::string& context = "", Way way = Way::Copy) {
    std::string text = context + "\n" + line;
    Parsed parsed;
    const InProcessResult result = runInProcess([&] {
        Poet poet{};
        Discovery found;
        const LineTable table = prepareAndDiscover(text.data(), found.types, found.names);
        fillTypeArray(found.types, poet);
        const TypeList& types = found.types;
        Noun noun;
        std::int32_t room[32];  // for the types, with the names found
        const std::int32_t index = table.count - 1;
        char* last = table.lines[index];
        if (way == Way::Found) {
            const std::int32_t* numbers = found.names.found;
            parseFoundNounLine(last, std::strlen(last), true,
                               std::span(numbers + found.names.starts[index],
                                         numbers + found.names.starts[index + 1]),
                               room, noun, types);
        } else if (way == Way::InPlace) {
            parseNounLineInPlace(last, std::strlen(last), noun, types);
        } else {
            parseNounLine(last, noun, types);
        }
        parsed.text = noun.text;
        parsed.gender = noun.gender;
        for (std::int32_t i = 0; i < noun.typeCount; ++i)
            parsed.types.emplace_back(poet.types[noun.types[i]].name);
    });
    parsed.output = result.output;
    parsed.ended = result.ended;
    if (!result.ended) releaseTrackedBlocks();
    return parsed;
}

TEST(ParseNounLineTest, TextGenderAndTypes) {
    struct Row {
        std::string line;
        std::string context;
        std::string text;
        Gender gender;
        std::vector<std::string> types;
    };
    const Row rows[] = {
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
    };
    for (const Row& row : rows) {
        for (const Way way : kWays) {
            const char* how = kWayNames[static_cast<int>(way)];
            const Parsed parsed = parse(row.line, row.context, way);
            EXPECT_EQ(parsed.output, "") << row.line << how;
            EXPECT_EQ(parsed.text, row.text) << row.line << how;
            EXPECT_EQ(parsed.gender, row.gender) << row.line << how;
            EXPECT_EQ(parsed.types, row.types) << row.line << how;
        }
    }
}

TEST(ParseNounLineTest, FailuresWriteTheirMessages) {
    struct Row {
        std::string line;
        std::string output;
    };
    const Row rows[] = {
        {"the king(He) /person/",
         "Trouble on line:\nthe king(He) /person/\nCouldnt find genda of noun\nIt went wrong\n"},
        {"the king /person/",
         "Trouble on line:\nthe king /person/\nCouldnt find genda of noun\nIt went wrong\n"},
        {"the king(he) /person", "No types found for verb\bIt went wrong\n"},
        {"the king(he)", "No types found for verb\bIt went wrong\n"},
    };
    for (const Row& row : rows) {
        for (const Way way : kWays) {
            const Parsed parsed = parse(row.line, "/other/", way);
            EXPECT_TRUE(parsed.ended) << row.line << kWayNames[static_cast<int>(way)];
            EXPECT_EQ(parsed.output, row.output) << row.line << kWayNames[static_cast<int>(way)];
        }
    }
}

}  // namespace

}  // namespace bardolex
