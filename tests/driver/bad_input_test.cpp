// Poet files and options that no careful user writes, run as a user runs
// them: each ends with status 1 and exactly the output the rules give, and
// none takes long.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "support/loader_cases.h"
#include "support/poets.h"
#include "support/program.h"

namespace bardolex {

namespace {

// From seed 1 a one-line poem of the sea is "The sea moves the sea." (the
// draws are traced in support/poets.h).
const std::string kSeaPoem = "\n 1 \n\nThe sea moves the sea.\n\n\n";
const std::string kNotLoaded = "Couldnt load poet\n";
const std::string kZeroBytes = "Couldnt allocate 0 bytes\nRan out of memory\n";

std::string repeated(const std::string& text, int count) {
    std::string all;
    for (int i = 0; i < count; ++i) all += text;
    return all;
}

// The sea's vocabulary with another nouns section and verbs section.
std::string seaWith(const std::string& nouns, const std::string& verbs) {
    return poetFile(nouns, verbs, "");
}

enum class Source { None, Bytes, Fixture, Directory, NamedPipe };

struct Row {
    const char* name;
    Source source;
    std::string poet;  // the bytes, or the fixture's name below tests/fixtures
    std::vector<std::string> options;
    std::string output;
};

const std::string kLongNoun(300, 'x');

// Bad input besides the loader's cases on a file's bytes (those are in
// support/loader_cases.cpp and run below): a file that is missing or cannot
// be read whole, a binary file, odd options, and vocabularies that load but
// strain the composer.
const Row kRows[] = {
    {"no poet file", Source::None, "", {"-S1"}, "Unable to open poet file\n" + kNotLoaded},
    {"a directory", Source::Directory, "", {"-S1"}, "Trouble reading poet file\n" + kNotLoaded},
    // Nothing ever writes to it: opening it must not wait for a writer, and
    // it cannot be sought, like a pipe.
    {"a named pipe", Source::NamedPipe, "", {"-S1"}, "Trouble reading poet file\n" + kNotLoaded},
    {"bytes 1 to 255: two lines, one slash, so no type name",
     Source::Fixture,
     "binary.bin",
     {"-S1"},
     kZeroBytes},

    // Widths: a value wraps modulo 2^32, so 4294967295 is -1 and 99999999999
    // is 1215752191. The first segment breaks at its last space up to the
    // width; a continuation line never breaks at its indentation.
    {"a width of 4294967295", Source::Bytes, kSea, {"-S1", "-L1", "-W4294967295"}, kSeaPoem},
    {"a width of 99999999999", Source::Bytes, kSea, {"-S1", "-L1", "-W99999999999"}, kSeaPoem},
    {"a width of 0", Source::Bytes, kSea, {"-S1", "-L1", "-W0"}, kSeaPoem},
    {"a width of 3",
     Source::Bytes,
     kSea,
     {"-S1", "-L1", "-W3"},
     "\n 1 \n\nThe\n    sea moves the sea.\n\n\n"},
    // Lines: 4294967295 is -1, which writes no line.
    {"a line count of 4294967295", Source::Bytes, kSea, {"-S1", "-L4294967295"}, "\n 1 \n\n\n\n"},

    {"a noun longer than the 256-byte phrase buffer",
     Source::Bytes,
     seaWith(kLongNoun + "(it) /water/\n", "/water/water/\n*sub moves *obj\n"),
     {"-S1", "-L1", "-W1000"},
     "\n 1 \n\nX" + kLongNoun.substr(1) + " moves " + kLongNoun + ".\n\n\n"},
    {"no noun that a verb's subject type fits",
     Source::Bytes,
     seaWith("the sea(it) /water/\n", "/fire/water/\n*sub burns *obj\n"),
     {"-S1", "-L1"},
     "Couldnt find nouns to fit any verb\n"},
};

ProgramResult runRow(const Row& row, unsigned killAfterSeconds = 0) {
    TempDir dir;
    switch (row.source) {
        case Source::None:
            break;
        case Source::Bytes:
            dir.write("poet.txt", row.poet);
            break;
        case Source::Fixture:
            dir.write("poet.txt", sourceFile("tests/fixtures/" + row.poet));
            break;
        case Source::Directory:
            std::filesystem::create_directory(dir.path() / "poet.txt");
            break;
        case Source::NamedPipe:
            mkfifo((dir.path() / "poet.txt").c_str(), 0600);
            break;
    }
    std::vector<std::string> arguments{"poet.txt"};
    arguments.insert(arguments.end(), row.options.begin(), row.options.end());
    return runBardolex(arguments, dir.path(), killAfterSeconds);
}

TEST(BadInputTest, EachKindOfBadInputGetsItsExactOutput) {
    for (const Row& row : kRows) {
        // A run that hangs is killed, and so fails its row.
        const ProgramResult result = runRow(row, 10);
        EXPECT_EQ(result.output, row.output) << row.name;
        EXPECT_EQ(result.status, 1) << row.name;
    }
}

// Every case of the loader, run as a user runs it: a failure writes what the
// loader writes and nothing else, and a file that loads gives the empty poem.
TEST(BadInputTest, EachLoaderCaseGetsItsExactOutput) {
    for (const LoaderCase& loaderCase : loaderCases()) {
        const Row row{loaderCase.name, Source::Bytes, loaderCase.poet, {"-S5", "-L0"}, ""};
        const ProgramResult result = runRow(row, 10);
        const std::string output = loaderCase.model.empty() ? loaderCase.output : "\n 5 \n\n\n\n";
        EXPECT_EQ(result.output, output) << row.name;
        EXPECT_EQ(result.status, 1) << row.name;
    }
}

// A poem past the 64000 bytes of the first poem buffer is written whole. With
// one noun and one verb every line after the first repeats both phrases, and
// a third of them or so have the exclamation in front.
TEST(BadInputTest, APoemLongerThanThePoemBufferIsWrittenWhole) {
    const Row row{"", Source::Bytes, kSea, {"-S1", "-L5000"}, ""};
    const ProgramResult result = runRow(row);
    EXPECT_EQ(result.status, 1);
    // The header and the first line, in which neither phrase repeats.
    const std::string first = "\n 1 \n\nThe sea moves the sea,\n";
    ASSERT_EQ(result.output.substr(0, first.size()), first);
    ASSERT_GT(result.output.size(), 64000u);
    ASSERT_EQ(result.output.substr(result.output.size() - 2), "\n\n");
    const std::string rest =
        result.output.substr(first.size(), result.output.size() - first.size() - 2);
    int number = 1;
    int exclaimed = 0;
    for (std::size_t start = 0; start < rest.size();) {
        ++number;
        const std::size_t end = rest.find('\n', start);
        const std::string line = rest.substr(start, end - start);
        const std::string ending = number == 5000 ? "." : ",";
        if (line == "O it moves it" + ending) {
            ++exclaimed;
        } else {
            ASSERT_EQ(line, "It moves it" + ending) << "line " << number;
        }
        start = end + 1;
    }
    EXPECT_EQ(number, 5000);
    EXPECT_GT(exclaimed, 1000);
    EXPECT_LT(exclaimed, 2300);
}

struct TimedRow {
    const char* name;
    std::string poet;
    std::vector<std::string> options;
    std::optional<std::string> output;  // none: a poem or a message, whichever
    double seconds = 1.0;
};

// Poet files under 64 KB that make a run do a great deal of work for its
// size. With at most 8 lines each must finish within a second, but for one
// whose poem itself is hundreds of megabytes.
const TimedRow kTimedRows[] = {
    // A thousand nouns of /c/ and one each of /a/ and /b/: a re-pick fits
    // the verbs only once in about a million. From seed 3, by the generator's
    // rules, a million re-picks in a row miss, so the composer gives up; each
    // of them must not cost a walk over the 500 verbs.
    {"a pair of nouns that fits only once in a million re-picks",
     seaWith(repeated("n(i) /c/\n", 1000) + "a(i) /a/\nb(i) /b/\n",
             "/a/b/\n" + repeated("x\n", 500)),
     {"-S3", "-L1"},
     "Couldnt find nouns to fit any verb\n"},
    // Every "*sub" takes the 32000-byte subject: 256 MB for the first line,
    // about the most that 64 KB can make. A poem is never cut short, so this
    // one takes the time of writing 256 MB, and no more.
    {"a template of 8000 subjects and a noun of 32000 bytes",
     seaWith(std::string(32000, 'w') + "(it) /water/\n",
             "/water/water/\n" + repeated("*sub", 8000) + " *obj\n"),
     {"-S1", "-L8"},
     std::nullopt,
     10.0},
    // Each of 16000 replacements moves the rest of the line.
    {"a template of 16000 subjects that shrink to one letter",
     seaWith("i(i) /water/\n", "/water/water/\n" + repeated("*sub", 16000) + " *obj\n"),
     {"-S1", "-L8"},
     std::nullopt},
    // Each of 32000 breaks moves the rest of the line.
    {"a template of 64000 bytes wrapped at width 6",
     seaWith("n(it) /water/\n", "/water/water/\n*sub " + repeated("a ", 32000) + "*obj\n"),
     {"-S1", "-L8", "-W6"},
     std::nullopt},
};

bool isPoemOrMessage(const std::string& output) {
    if (output.starts_with("\n ")) return output.ends_with(".\n\n\n");
    for (const char* last : {"Couldnt load poet\n", "It went wrong\n", "Ran out of memory\n",
                             "Couldnt find nouns to fit any verb\n"}) {
        if (output.ends_with(last)) return true;
    }
    return false;
}

TEST(TimeBoundTest, EveryPoetFileUnder64KBTakesLessThanASecond) {
    for (const TimedRow& timed : kTimedRows) {
        ASSERT_LT(timed.poet.size(), 65536u) << timed.name;
        const Row row{timed.name, Source::Bytes, timed.poet, timed.options, ""};
        const auto start = std::chrono::steady_clock::now();
        const ProgramResult result = runRow(row, 60);
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
        EXPECT_LT(took.count(), timed.seconds) << timed.name;
        EXPECT_EQ(result.status, 1) << timed.name;
        if (timed.output) {
            EXPECT_EQ(result.output, *timed.output) << timed.name;
        } else {
            EXPECT_TRUE(isPoemOrMessage(result.output))
                << timed.name << ": " << result.output.substr(0, 200);
        }
    }
}

}  // namespace

}  // namespace bardolex
