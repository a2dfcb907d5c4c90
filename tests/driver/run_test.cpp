// The run as a user sees it: the built program in a directory of its own,
// its exact standard output and its exit status.
#include "driver/run.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "driver/command_line.h"
#include "support/option_cases.h"
#include "support/poets.h"
#include "support/program.h"

namespace bardolex {

namespace {

const std::string kHelp(kHelpText);

class RunTest : public testing::Test {
  protected:
    // Runs the program with `poet` as poet.txt in the directory.
    ProgramResult run(const std::string& poet, const std::vector<std::string>& arguments) {
        dir.write("poet.txt", poet);
        return runBardolex(arguments, dir.path());
    }
    TempDir dir;
};

// The poems are those traced in tests/composer/compose_test.cpp, framed by
// the header line with the seed and two line feeds.
TEST_F(RunTest, EachRunWritesItsExactOutput) {
    struct Row {
        const char* name;
        const std::string& poet;
        std::vector<std::string> arguments;
        std::string output;
    };
    const std::string cannotLoad = "Unable to open poet file\nCouldnt load poet\n";
    const std::string seed12 =
        "\n 12 \n\nThe king loves the rose,\nO he loves it,\nO he loves it,\nHe loves it,\n"
        "O he loves it,\nHe loves it.\n\n\n";
    const Row rows[] = {
        // Help comes before loading only for a first argument of "?"; any
        // other first argument is the file's name.
        {"? alone", kSea, {"?"}, kHelp},
        {"? before an option", kSea, {"?", "-L3"}, kHelp},
        {"-? after a missing file", kSea, {"missing.txt", "-?"}, cannotLoad},
        {"-? as the file's name", kSea, {"-?"}, cannotLoad},
        {"-h as the file's name", kSea, {"-h"}, cannotLoad},
        {"-? after the file", kSea, {"poet.txt", "-?"}, kHelp},
        {"-h after the file", kSea, {"poet.txt", "-h"}, kHelp},
        {"-H after the file", kSea, {"poet.txt", "-H"}, kHelp},
        {"-h among options", kSea, {"poet.txt", "-S1", "-L0", "-h", "-L1"}, kHelp},
        {"? after the file is no option", kSea, {"poet.txt", "?", "-S1", "-L0"}, "\n 1 \n\n\n\n"},

        {"one line", kSea, {"poet.txt", "-S1", "-L1"}, "\n 1 \n\nThe sea moves the sea.\n\n\n"},
        {"six lines of width 60 by default", kKingAndRose, {"poet.txt", "-S12"}, seed12},
        // 2147483660 is 12 with the top bit set: the same sequence, shown as 12.
        {"the seed shown without its top bit", kKingAndRose, {"poet.txt", "-S2147483660"}, seed12},
        {"the top bit with no lines", kSea, {"poet.txt", "-S2147483653", "-L0"}, "\n 5 \n\n\n\n"},
        {"three lines",
         kKingGreets,
         {"poet.txt", "-S4", "-L3"},
         "\n 4 \n\nO the king greets the king,\nO he loves his heart,\nHe loves it.\n\n\n"},
        {"wrapped at width 12",
         kKingAndRose,
         {"poet.txt", "-S12", "-L2", "-W12"},
         "\n 12 \n\nThe king\n    loves\n    the\n    rose,\nO he loves\n    it.\n\n\n"},
    };
    for (const Row& row : rows) {
        const ProgramResult result = run(row.poet, row.arguments);
        EXPECT_EQ(result.output, row.output) << row.name;
        EXPECT_EQ(result.status, 1) << row.name;
    }
}

// Each case's options write what its settings written plainly write; the
// same cases are checked in process in tests/driver/command_line_test.cpp.
TEST_F(RunTest, OptionsThatMeanTheSameWriteTheSameBytes) {
    for (const OptionCase& row : kOptionCases) {
        std::vector<std::string> given{"poet.txt", "-S" + std::to_string(kStartSeed)};
        given.insert(given.end(), row.options.begin(), row.options.end());
        const std::vector<std::string> plain{
            "poet.txt", "-S" + std::to_string(row.seed),
            "-L" + std::to_string(static_cast<std::uint32_t>(row.lines)),
            "-W" + std::to_string(static_cast<std::uint32_t>(row.width))};
        const ProgramResult result = run(kKingGreets, given);
        EXPECT_EQ(result.output, run(kKingGreets, plain).output) << row.name;
        EXPECT_EQ(result.status, 1) << row.name;
    }
    const std::string eight = run(kSea, {"poet.txt", "-S7", "-L4", "-L8"}).output;
    EXPECT_EQ(std::count(eight.begin(), eight.end(), '\n'), 3 + 8 + 2);  // header, poem, end
    EXPECT_EQ(run(kSea, {"poet.txt", "-S7", "-L", "4"}).output, "\n 7 \n\n\n\n");
}

// With no arguments the run loads poet.txt, writes six lines and takes its
// seed from the clock; the number it shows, given back with -S, reproduces
// the poem byte for byte.
TEST_F(RunTest, NoArgumentsLoadsPoetTxtSeededByTheClock) {
    const long before = static_cast<long>(std::time(nullptr)) & 0x7FFFFFFF;
    const ProgramResult clocked = run(kKingGreets, {});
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
    const std::string poem = clocked.output.substr(end + 3);
    EXPECT_EQ(std::count(poem.begin(), poem.end(), '\n'), 6 + 2) << clocked.output;

    const ProgramResult replayed = run(kKingGreets, {"poet.txt", "-S" + number});
    EXPECT_EQ(replayed.output, clocked.output);
    EXPECT_EQ(replayed.status, 1);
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
