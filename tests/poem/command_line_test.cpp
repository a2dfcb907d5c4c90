// bardolex-poem's command line end to end: every spelling of the options
// writes the classic command's poem, every usage error its exact line and
// status 2 with nothing on standard output.
#include <gtest/gtest.h>

#include <ctime>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "poem/poem_program.h"

namespace bardolex {

namespace {

// The command runs with the fixture's folder as its current one, where an unnamed vocabulary
// resolves to poet.txt. classicPoem reads the same file from the same folder, so differences
// between the two outputs come from the options and not from the words.
class PoemCommandLineTest : public testing::Test {
  protected:
    void SetUp() override { dir.write("poet.txt", sourceFile("poet.txt")); }
    TempDir dir;
};

TEST_F(PoemCommandLineTest, EverySpellingOfTheOptionsWritesTheSamePoem) {
    // Both the dash and the space matter: the name can pass as an operand only after "--", and
    // must arrive as one argument. Its bytes are those of poet.txt, so the expected poem stays the
    // same.
    dir.write("-odd name.txt", sourceFile("poet.txt"));
    const std::string expected = classicPoem("poet.txt", 5, 3, 40, dir.path());
    // Rows without an operand fall back to poet.txt. Long names may be cut to a prefix that fits
    // one option, as "--lin" does, while "--l" would fit two. Numbers are decimal despite leading
    // zeros: "-w0040" is 40, where octal would give 32. A repeated option takes its last value, so
    // "-s1" followed later by "-s5" gives seed 5.
    const std::vector<std::vector<std::string>> spellings = {
        {"--seed=5", "--lines=3", "--width=40"},
        {"--seed", "5", "--lines", "3", "--width", "40"},
        {"-s5", "-l3", "-w40"},
        {"-s", "5", "-l", "3", "-w", "40"},
        {"-w40", "-l3", "-s5"},
        {"poet.txt", "-s5", "-l3", "-w40"},
        {"-s5", "poet.txt", "-l3", "-w40"},
        {"--se=5", "--lin=3", "--wi=40"},
        {"-s005", "-l03", "-w0040"},
        {"-s1", "-l9", "-w2", "-s5", "-l3", "-w40"},
        {"--seed=5", "--lines=3", "--width=40", "--count=1", "--format=text"},
        {"-s5", "-l3", "-w40", "-n1", "-ftext"},
        {"-s5", "-l3", "-w40", "--", "poet.txt"},
        {"-s5", "-l3", "-w40", "--", "-odd name.txt"},
    };
    for (const std::vector<std::string>& arguments : spellings) {
        SCOPED_TRACE(testing::PrintToString(arguments));
        const ProgramResult run = runPoem(arguments, dir.path());
        EXPECT_EQ(run.status, 0);
        EXPECT_EQ(run.output, expected);
        EXPECT_EQ(run.errors, "");
    }
}

TEST_F(PoemCommandLineTest, UsageErrorsNameTheProblemAndWriteNothing) {
    struct Row {
        std::vector<std::string> arguments;
        std::string line;  // the first line on standard error
    };
    // The number rows sit just past each limit: 4294967296 is 2^32, 2147483648 is 2^31 and
    // 18446744073709551616 is 2^64. These must be refused and not wrapped to 0 or a negative
    // value. A short option that needs a value takes the next argument even if it starts with a
    // dash, so "-s" "-1" is a bad seed and not an unknown option. Messages give an abbreviated
    // option its full name: "--se" is reported as "--seed".
    const Row rows[] = {
        {{"--bogus"}, "unrecognized option '--bogus'"},
        {{"--bogus=3"}, "unrecognized option '--bogus'"},
        {{"-x"}, "invalid option -- 'x'"},
        {{"-s5x"}, "invalid seed '5x': give a number from 0 to 4294967295"},
        {{"-s"}, "option requires an argument -- 's'"},
        {{"--seed"}, "option '--seed' requires an argument"},
        {{"--se"}, "option '--seed' requires an argument"},
        {{"--l=3"}, "option '--l' is ambiguous; possibilities: '--lines' '--list'"},
        {{"--list=3"}, "option '--list' doesn't allow an argument"},
        {{"--help=no"}, "option '--help' doesn't allow an argument"},
        {{"--seed="}, "invalid seed '': give a number from 0 to 4294967295"},
        {{"-s", "-1"}, "invalid seed '-1': give a number from 0 to 4294967295"},
        {{"-s", "+1"}, "invalid seed '+1': give a number from 0 to 4294967295"},
        {{"-s", " 1"}, "invalid seed ' 1': give a number from 0 to 4294967295"},
        {{"-s", "0x10"}, "invalid seed '0x10': give a number from 0 to 4294967295"},
        {{"-s4294967296"}, "invalid seed '4294967296': give a number from 0 to 4294967295"},
        {{"-l-1"}, "invalid line count '-1': give a number from 0 to 2147483647"},
        {{"-l2147483648"}, "invalid line count '2147483648': give a number from 0 to 2147483647"},
        {{"--width=wide"}, "invalid width 'wide': give a number from 0 to 2147483647"},
        {{"-w2147483648"}, "invalid width '2147483648': give a number from 0 to 2147483647"},
        {{"-n", "-3"}, "invalid poem count '-3': give a number from 0 to 18446744073709551615"},
        {{"-n18446744073709551616"},
         "invalid poem count '18446744073709551616': give a number from 0 to "
         "18446744073709551615"},
        {{"--format=xml"}, "invalid format 'xml': give text, json, ndjson or markdown"},
        {{"-fJSON"}, "invalid format 'JSON': give text, json, ndjson or markdown"},
        {{"poet.txt", "sea"}, "extra operand 'sea'"},
        {{"--list", "sea"}, "--list takes no vocabulary: 'sea'"},
        // The first problem counts; --help after one is too late.
        {{"-x", "--bogus"}, "invalid option -- 'x'"},
        {{"--bogus", "--help"}, "unrecognized option '--bogus'"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::PrintToString(row.arguments));
        const ProgramResult run = runPoem(row.arguments, dir.path());
        EXPECT_EQ(run.status, 2);
        EXPECT_EQ(run.output, "");
        // The whole of standard error is compared, so a second complaint after the first would
        // fail the row as surely as a wrong one.
        EXPECT_EQ(run.errors, "bardolex-poem: " + row.line + "\nTry 'bardolex-poem --help'.\n");
    }
}

TEST_F(PoemCommandLineTest, HelpAndVersionGoToStandardOutput) {
    const ProgramResult version = runPoem({"--version"}, dir.path());
    EXPECT_EQ(version.status, 0);
    // BARDOLEX_VERSION has to be a string literal, as it is joined to its neighbours at compile
    // time.
    EXPECT_EQ(version.output, "bardolex-poem " BARDOLEX_VERSION "\n");
    EXPECT_EQ(version.errors, "");
    EXPECT_EQ(runPoem({"-V"}, dir.path()).output, version.output);

    const ProgramResult help = runPoem({"--help"}, dir.path());
    EXPECT_EQ(help.status, 0);
    // Just the first line is held to exact wording. The rest is searched for fragments, so
    // descriptions can be reworded without touching this test.
    EXPECT_EQ(firstLine(help.output), "Usage: bardolex-poem [OPTION]... [VOCABULARY]");
    EXPECT_EQ(help.errors, "");
    // Every option is in it, and the data folder it looks in.
    for (const char* option : {"--seed=N", "--lines=N", "--width=N", "--count=N", "--format=F",
                               "--list", "--help", "--version", "BARDOLEX_PATH"}) {
        EXPECT_NE(help.output.find(option), std::string::npos) << option;
    }
    // runPoem uses the shared installation by default, so the folder that help prints must lie
    // under that temporary prefix.
    EXPECT_NE(help.output.find(sharedInstallation().data().string() + "/examples"),
              std::string::npos);
    // Help ends the reading where it stands, as a later problem is not read.
    for (const std::vector<std::string>& arguments :
         {std::vector<std::string>{"-h"}, {"-s5", "--help", "--bogus"}, {"-h", "a", "b"}}) {
        // "--bogus" and the operand "b" would each be a usage error if they were read. Coming
        // after the help option they change neither the status nor the text, the reverse of the
        // "--bogus", "--help" row above.
        const ProgramResult run = runPoem(arguments, dir.path());
        EXPECT_EQ(run.status, 0);
        EXPECT_EQ(run.output, help.output);
    }
}

TEST_F(PoemCommandLineTest, CountedPoemsTakeTheSeedsAfterTheFirstAndWrapAround) {
    // The first seed is 2^32 - 2, so three poems need 4294967294, 4294967295 and then 0, the step
    // where a 32-bit seed wraps.
    const ProgramResult run =
        runPoem({"-n3", "-s4294967294", "-l2", "--format=ndjson"}, dir.path());
    ASSERT_EQ(run.status, 0) << run.errors;
    const std::vector<std::string> objects = linesOf(run.output);
    // This must be fatal: the loop below indexes three objects whatever the output held.
    ASSERT_EQ(objects.size(), 3u);
    const std::uint32_t seeds[] = {4294967294u, 4294967295u, 0u};
    for (std::size_t i = 0; i < 3; ++i) {
        const nlohmann::json poem = nlohmann::json::parse(objects[i]);
        EXPECT_EQ(poem["seed"], seeds[i]);
        // A poem's number is the low 31 bits of its seed: 4294967294 gives 2147483646, 4294967295
        // gives 2147483647 and 0 stays 0.
        EXPECT_EQ(poem["number"], seeds[i] & 0x7FFFFFFFu);
        // The run sets two lines but no width, so the 60 here also pins the default width.
        EXPECT_EQ(poem["text"], classicPoem("poet.txt", seeds[i], 2, 60, dir.path()));
    }
}

TEST_F(PoemCommandLineTest, NoCountWritesNothingAndNoSeedIsTheClock) {
    EXPECT_EQ(runPoem({"-n0"}, dir.path()).output, "");
    // Text output for no poems is no bytes at all, but JSON must still be a complete document with
    // an empty array.
    EXPECT_EQ(runPoem({"-n0", "-fjson"}, dir.path()).output,
              "{\"vocabulary\": \"poet.txt\", \"poems\": []}\n");

    // The clock is read on both sides of the run, since the second may change while the command
    // starts. The seed may equal either reading, hence the inclusive comparisons, and the casts
    // cut the time to the seed's 32 bits.
    const auto before = static_cast<std::uint32_t>(std::time(nullptr));
    const ProgramResult run = runPoem({"--format=json"}, dir.path());
    const auto after = static_cast<std::uint32_t>(std::time(nullptr));
    ASSERT_EQ(run.status, 0) << run.errors;
    const nlohmann::json poem = nlohmann::json::parse(run.output)["poems"][0];
    const std::uint32_t seed = poem["seed"];
    EXPECT_GE(seed, before);
    EXPECT_LE(seed, after);
    // The seed can't be known beforehand, so the reference poem is made afterwards from the seed
    // the document reports. The 6 and 60 are the defaults for lines and width.
    EXPECT_EQ(poem["text"], classicPoem("poet.txt", seed, 6, 60, dir.path()));
}

}  // namespace

}  // namespace bardolex
