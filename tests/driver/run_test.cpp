// The run as a user sees it: the built program in a directory of its own,
// its exact standard output and its exit status.
#include "driver/run.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "support/help_text.h"
#include "support/program.h"

namespace bardolex {

namespace {

constexpr const char* kHelp = kHelpText;

// One noun, one verb: every draw has one outcome but the exclamation chance,
// and every line after the first repeats both phrases as pronouns.
constexpr const char* kSea =
    "&EXCLAMATIONS\nO\n&ENDEXCLAMATIONS\n"
    "&NOUNS\nthe sea(it) /water/\n&ENDNOUNS\n"
    "&VERBS\n/water/water/\n*sub moves *obj\n&ENDVERBS\n"
    "&QUALITIES\n&ENDQUALITIES\n";

class RunTest : public testing::Test {
  protected:
    RunTest() { dir.write("poet.txt", kSea); }
    ProgramResult run(const std::vector<std::string>& arguments) {
        return runBardolex(arguments, dir.path());
    }
    TempDir dir;
};

TEST_F(RunTest, HelpComesBeforeLoadingOnlyForAFirstArgumentOfQuestionMark) {
    struct Row {
        std::vector<std::string> arguments;
        std::string output;
    };
    const std::string cannotLoad = "Unable to open poet file\nCouldnt load poet\n";
    const Row rows[] = {
        {{"?"}, kHelp},
        {{"?", "-L3"}, kHelp},
        {{"missing.txt", "-?"}, cannotLoad},
        {{"-?"}, cannotLoad},
        {{"-h"}, cannotLoad},
        {{"poet.txt", "-?"}, kHelp},
        {{"poet.txt", "-h"}, kHelp},
        {{"poet.txt", "-H"}, kHelp},
        {{"poet.txt", "-S1", "-L0", "-h", "-L1"}, kHelp},
        {{"poet.txt", "?", "-S1", "-L0"}, "\n 1 \n\n\n\n"},
    };
    for (const Row& row : rows) {
        const ProgramResult result = run(row.arguments);
        EXPECT_EQ(result.output, row.output) << testing::PrintToString(row.arguments);
        EXPECT_EQ(result.status, 1) << testing::PrintToString(row.arguments);
    }
}

TEST_F(RunTest, FramesThePoemWithTheHeaderAndTwoLineFeeds) {
    // Seed 1: the draws are 48271 (subject), 182605794 (object), 1291394886
    // (verb), then 1914720637 for the exclamation chance: 37, none.
    const ProgramResult result = run({"poet.txt", "-S1", "-L1"});
    EXPECT_EQ(result.output, "\n 1 \n\nThe sea moves the sea.\n\n\n");
    EXPECT_EQ(result.status, 1);
}

TEST_F(RunTest, HeaderShowsTheSeedWithoutItsTopBit) {
    // 2147483653 is 5 with the top bit set: the same sequence, shown as 5.
    EXPECT_EQ(run({"poet.txt", "-S2147483653"}).output, run({"poet.txt", "-S5"}).output);
    EXPECT_EQ(run({"poet.txt", "-S2147483653", "-L0"}).output, "\n 5 \n\n\n\n");
}

TEST_F(RunTest, NoArgumentsLoadsPoetTxtWithSixLines) {
    const ProgramResult result = run({});
    EXPECT_EQ(result.status, 1);
    ASSERT_EQ(result.output.rfind("\n ", 0), 0u) << result.output;
    const std::string seed = result.output.substr(2, result.output.find(' ', 2) - 2);
    const std::string poem = result.output.substr(seed.size() + 5);
    EXPECT_EQ(std::count(poem.begin(), poem.end(), '\n'), 6 + 2) << result.output;
    // The number shown reproduces the poem.
    EXPECT_EQ(run({"poet.txt", "-S" + seed}).output, result.output);
}

TEST_F(RunTest, OptionsThatMeanTheSameWriteTheSameBytes) {
    struct Row {
        std::vector<std::string> given;
        std::vector<std::string> same;
    };
    static const Row kRows[] = {
        {{"-L4", "-L8"}, {"-L8"}}, {{"/L3"}, {"-L3"}},
        {{"xL3"}, {"-l3"}},        {{"-W12abc"}, {"-W12"}},
        {{"-W"}, {"-W0"}},         {{"-L", "4"}, {"-L0"}},
        {{"-S9", "-S4"}, {"-S4"}}, {{"-s4", "-Q2", "-", "x"}, {"-S4"}},
    };
    for (const Row& row : kRows) {
        std::vector<std::string> given{"poet.txt", "-S7"};
        std::vector<std::string> same{"poet.txt", "-S7"};
        given.insert(given.end(), row.given.begin(), row.given.end());
        same.insert(same.end(), row.same.begin(), row.same.end());
        EXPECT_EQ(run(given).output, run(same).output) << testing::PrintToString(row.given);
    }
    const std::string eight = run({"poet.txt", "-S7", "-L4", "-L8"}).output;
    EXPECT_EQ(std::count(eight.begin(), eight.end(), '\n'), 3 + 8 + 2);  // header, poem, end
    EXPECT_EQ(run({"poet.txt", "-S7", "-L", "4"}).output, "\n 7 \n\n\n\n");
}

TEST_F(RunTest, RefusedBuffersWriteTheirOwnMessage) {
    // The poem buffer comes after the object and the subject text buffers,
    // and before the composer's five blocks: the verb index's two arrays and
    // its two sorting arrays, and the room for the fitting verbs of a line.
    const std::vector<std::string> arguments{"poet.txt", "-S1", "-L1"};
    const ProgramResult whole = runWithFaultyHeap(0, arguments, dir.path());
    ASSERT_EQ(whole.output, "\n 1 \n\nThe sea moves the sea.\n\n\n");
    const long allocations = std::stol(whole.errors.substr(whole.errors.find(' ') + 1));
    struct Row {
        long fromEnd;
        const char* output;
    };
    static const Row kRows[] = {
        {0,
         "Ran out of memory allocating buffer to recieve poems\n"
         "Couldnt allocate 64000 bytes\nRan out of memory\n"},
        {1,
         "Couldnt allocate space for object string\n"
         "Couldnt allocate 256 bytes\nRan out of memory\n"},
        {2,
         "Couldnt allocate space for subject string\n"
         "Couldnt allocate 256 bytes\nRan out of memory\n"},
    };
    for (const Row& row : kRows) {
        const ProgramResult result =
            runWithFaultyHeap(allocations - 5 - row.fromEnd, arguments, dir.path());
        EXPECT_EQ(result.output, row.output) << row.fromEnd;
        EXPECT_EQ(result.status, 1) << row.fromEnd;
    }
}

// Every vocabulary we ship writes a poem for every seed tried: the header,
// lines that end with a comma (or continue a wrapped line) and a last line
// with a period. A message, such as the re-pick stop, breaks that shape.
TEST(BundledVocabularyTest, WritesAPoemForEverySeed) {
    std::vector<std::filesystem::path> vocabularies{std::filesystem::path(BARDOLEX_SOURCE_DIR) /
                                                    "poet.txt"};
    for (const auto& entry : std::filesystem::directory_iterator(
             std::filesystem::path(BARDOLEX_SOURCE_DIR) / "examples")) {
        if (entry.path().extension() == ".txt") vocabularies.push_back(entry.path());
    }
    EXPECT_GE(vocabularies.size(), 3u);
    TempDir dir;
    for (const auto& vocabulary : vocabularies) {
        for (int seed = 1; seed <= 200; ++seed) {
            const std::string seedText = std::to_string(seed);
            const ProgramResult result =
                runBardolex({vocabulary.string(), "-S" + seedText}, dir.path());
            const std::string header = "\n " + seedText + " \n\n";
            const std::string where = vocabulary.filename().string() + " -S" + seedText;
            ASSERT_EQ(result.output.substr(0, header.size()), header) << where << result.output;
            ASSERT_GE(result.output.size(), header.size() + 4) << where;
            ASSERT_EQ(result.output.substr(result.output.size() - 4), ".\n\n\n") << where;
            const std::string poem =
                result.output.substr(header.size(), result.output.size() - header.size() - 2);
            std::size_t lines = 0;
            for (std::size_t start = 0, end; start < poem.size(); start = end + 1, ++lines) {
                end = poem.find('\n', start);
                const std::string line = poem.substr(start, end - start);
                const bool continues =
                    end + 5 <= poem.size() && poem.compare(end, 5, "\n    ") == 0;
                const char last = line.empty() ? '\0' : line.back();
                ASSERT_TRUE(continues || last == ',' || last == '.') << where << ": " << line;
                if (continues) --lines;
            }
            ASSERT_EQ(lines, 6u) << where << result.output;
        }
    }
}

}  // namespace

}  // namespace bardolex
