// libbardolex through its C header: the same bytes as the commands on every
// path, errors as values, every block given back, and one poet shared by
// many threads.
#include "bardolex/bardolex.h"

#include <gtest/gtest.h>
#include <sys/mman.h>

#include <climits>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "driver/command_line.h"
#include "lint/fixtures.h"
#include "support/capture.h"
#include "support/program.h"

namespace bardolex {
namespace {

// A string the library gave out, given back at the end of the scope.
struct Owned {
    char* text = nullptr;
    ~Owned() { bardolex_free(text); }
    std::string str(std::size_t length) const {
        return text == nullptr ? "" : std::string(text, length);
    }
};

struct Loaded {
    int result;
    bardolex_poet* poet;
    std::string message;
};

Loaded load(const std::string& text) {
    Owned message;
    Loaded loaded{0, nullptr, ""};
    loaded.result = bardolex_load(text.data(), text.size(), &loaded.poet, &message.text);
    if (message.text != nullptr) loaded.message = message.text;
    return loaded;
}

// What the library gives for one poem, written as the command writes it:
// the header line, the poem and two line feeds, or the message alone.
std::string commandOutput(const bardolex_poet* poet, std::uint32_t seed, std::int32_t lines,
                          std::int32_t width) {
    Owned poem;
    Owned message;
    std::size_t length = 0;
    const int result =
        bardolex_compose(poet, seed, lines, width, &poem.text, &length, &message.text);
    if (result != BARDOLEX_OK) {
        EXPECT_EQ(result, BARDOLEX_ERROR);
        EXPECT_EQ(poem.text, nullptr);
        return message.text != nullptr ? message.text : "(no message)";
    }
    EXPECT_EQ(message.text, nullptr);
    return "\n " + std::to_string(bardolex_number(seed)) + " \n\n" + poem.str(length) + "\n\n";
}

struct Shape {
    std::int32_t lines;
    std::int32_t width;
};

// Line counts and widths taken in turn by successive seeds: the defaults,
// none and negative counts, the narrow widths that break at most once, no
// width, widths beyond any line, and poems of many kilobytes.
const Shape kShapes[] = {
    {6, 60}, {0, 60}, {-1, 60}, {1, 0},          {3, 1},     {2, 3},  {13, 80},
    {6, -1}, {4, 20}, {5, 2},   {3, 2147483647}, {-6, 2000}, {9, 30}, {300, 60},
};

std::vector<std::string> options(std::uint32_t seed, const Shape& shape) {
    return {"-S" + std::to_string(seed),
            "-L" + std::to_string(static_cast<std::uint32_t>(shape.lines)),
            "-W" + std::to_string(static_cast<std::uint32_t>(shape.width))};
}

TEST(LibraryTest, PoemsAreTheCommandsBytes) {
    for (const std::string& path : bundledVocabularies()) {
        const std::string text =
            sourceFile(path.substr(std::string(BARDOLEX_SOURCE_DIR).size() + 1));
        const Loaded loaded = load(text);
        ASSERT_EQ(loaded.result, BARDOLEX_OK) << path << ": " << loaded.message;
        EXPECT_EQ(loaded.message, "");
        TempDir dir;
        dir.write("poet.txt", text);
        for (std::uint32_t i = 0; i < 42; ++i) {
            const std::uint32_t seed = i * 2654435761u;  // top bit set for some
            const Shape& shape = kShapes[i % std::size(kShapes)];
            std::vector<std::string> arguments{"poet.txt"};
            for (const std::string& option : options(seed, shape)) arguments.push_back(option);
            EXPECT_EQ(commandOutput(loaded.poet, seed, shape.lines, shape.width),
                      runBardolex(arguments, dir.path()).output)
                << path << " seed " << seed << " -L" << shape.lines << " -W" << shape.width;
        }
        bardolex_close(loaded.poet);
    }
}

// Every lint fixture, good or bad: a file that fails to load gives the
// command's message, and one that loads gives its poems or its message.
TEST(LibraryTest, LoadsAndFailuresAreTheCommandsBytes) {
    for (const LintFixture& fixture : lintFixtures()) {
        TempDir dir;
        dir.write("poet.txt", fixture.file);
        const Loaded loaded = load(fixture.file);
        const std::string command =
            runBardolex({"poet.txt", "-S5", "-L4", "-W30"}, dir.path()).output;
        if (loaded.result != BARDOLEX_OK) {
            EXPECT_EQ(loaded.result, BARDOLEX_ERROR) << fixture.name;
            EXPECT_EQ(loaded.poet, nullptr) << fixture.name;
            EXPECT_EQ(loaded.message, command) << fixture.name;
            continue;
        }
        EXPECT_EQ(commandOutput(loaded.poet, 5, 4, 30), command) << fixture.name;
        bardolex_close(loaded.poet);
    }
}

TEST(LibraryTest, FilesAreReadAsTheCommandReadsThem) {
    TempDir dir;
    dir.write("poet.txt", sourceFile("tests/fixtures/sweep-poem.txt"));
    struct Row {
        const char* name;
        std::string path;
    };
    const Row rows[] = {
        {"a poet file", (dir.path() / "poet.txt").string()},
        {"no such file", (dir.path() / "missing.txt").string()},
        {"a directory", dir.path().string()},
    };
    for (const Row& row : rows) {
        bardolex_poet* poet = nullptr;
        Owned message;
        const int result = bardolex_load_file(row.path.c_str(), &poet, &message.text);
        const std::string command = runBardolex({row.path, "-S9", "-L3"}, dir.path()).output;
        if (result == BARDOLEX_OK) {
            EXPECT_EQ(commandOutput(poet, 9, 3, 60), command) << row.name;
        } else {
            EXPECT_EQ(result, BARDOLEX_ERROR) << row.name;
            ASSERT_NE(message.text, nullptr) << row.name;
            EXPECT_EQ(std::string(message.text), command) << row.name;
        }
        bardolex_close(poet);
    }
}

TEST(LibraryTest, RunIsTheWholeCommand) {
    TempDir dir;
    dir.write("poet.txt", sourceFile("poet.txt"));
    dir.write("bad.txt", "&NOUNS\n");
    const std::vector<std::string> rows[] = {
        {"poet.txt", "-S77"},
        {"poet.txt", "-S12", "-L3", "-W20"},
        {"poet.txt", "-s3", "/l2", "-h"},
        {"?"},
        {"bad.txt"},
        {"missing.txt"},
        {"poet.txt", "-L-1", "-S5"},  // a seed: two clock readings may differ
    };
    const std::string previous = std::filesystem::current_path().string();
    std::filesystem::current_path(dir.path());
    for (const std::vector<std::string>& arguments : rows) {
        std::vector<const char*> argv{"bardolex"};
        for (const std::string& argument : arguments) argv.push_back(argument.c_str());
        argv.push_back(nullptr);
        Owned output;
        std::size_t length = 0;
        const int status =
            bardolex_run(static_cast<int>(argv.size() - 1), argv.data(), &output.text, &length);
        const ProgramResult command = runBardolex(arguments, dir.path());
        EXPECT_EQ(output.str(length), command.output) << arguments[0] << " " << arguments.size();
        EXPECT_EQ(status, command.status) << arguments[0] << " " << arguments.size();
    }
    std::filesystem::current_path(previous);
}

TEST(LibraryTest, LintIsTheLinter) {
    for (const LintFixture& fixture : lintFixtures()) {
        TempDir dir;
        dir.write("poet.txt", fixture.file);
        Owned report;
        std::size_t length = 0;
        const int status = bardolex_lint(fixture.file.data(), fixture.file.size(), "poet.txt",
                                         &report.text, &length);
        const ProgramResult command = runProgram(BARDOLEX_LINT_BINARY, {"poet.txt"}, dir.path());
        EXPECT_EQ(report.str(length), command.output) << fixture.name;
        EXPECT_EQ(status, command.status) << fixture.name;

        Owned json;
        const int jsonStatus = bardolex_lint_json(fixture.file.data(), fixture.file.size(),
                                                  "poet.txt", &json.text, &length);
        const ProgramResult jsonCommand =
            runProgram(BARDOLEX_LINT_BINARY, {"--format=json", "poet.txt"}, dir.path());
        EXPECT_EQ(json.str(length), jsonCommand.output) << fixture.name;
        EXPECT_EQ(jsonStatus, jsonCommand.status) << fixture.name;
    }
}

// A refused block of lint is -1, as the header promises, with no report.
TEST(LibraryMemoryTest, LintOutOfMemoryIsMinusOne) {
    const std::string text = sourceFile("poet.txt");
    for (auto lint : {&bardolex_lint, &bardolex_lint_json}) {
        const HeapBalance balance;
        TestAllocations refuseTheFirst(1);
        char* report = reinterpret_cast<char*>(&refuseTheFirst);
        std::size_t length = 1;
        EXPECT_EQ(lint(text.data(), text.size(), "poet.txt", &report, &length), -1);
        EXPECT_EQ(report, nullptr);
        EXPECT_EQ(length, 0u);
        EXPECT_TRUE(balance.givenBack());
    }
}

// A NULL among the arguments the command reads, or a negative count of
// them, is the caller's mistake: nothing runs, and the output is NULL.
TEST(LibraryTest, RunRefusesANullArgumentAndANegativeCount) {
    struct Row {
        const char* name;
        int argc;
        std::vector<const char*> argv;
    };
    const Row rows[] = {
        {"the name", 1, {nullptr}},
        {"the poet file", 3, {"bardolex", nullptr, "-S1", nullptr}},
        {"the last option", 3, {"bardolex", "poet.txt", nullptr, nullptr}},
        {"a negative count", -1, {"bardolex", nullptr}},
        {"the lowest count", INT32_MIN, {"bardolex", nullptr}},
    };
    for (const Row& row : rows) {
        char* output = reinterpret_cast<char*>(&output);
        std::size_t length = 7;
        EXPECT_EQ(bardolex_run(row.argc, row.argv.data(), &output, &length), BARDOLEX_MISUSE)
            << row.name;
        EXPECT_EQ(output, nullptr) << row.name;
        EXPECT_EQ(length, 0u) << row.name;
        EXPECT_EQ(bardolex_run(row.argc, row.argv.data(), nullptr, &length), -1) << row.name;
    }
    // The element after the last is not the library's business.
    const char* const argv[] = {"bardolex", "?", reinterpret_cast<const char*>(1)};
    Owned output;
    std::size_t length = 0;
    EXPECT_EQ(bardolex_run(2, argv, &output.text, &length), 1);
    EXPECT_EQ(output.str(length), kHelpText);
}

// A text longer than the loader takes, read straight from the page table
// without being copied: lint says what bardolex-lint says of a file that
// large, which bardolex cannot load either.
TEST(LibraryTest, LintOfTwoGibibytesIsTheCommandsTooLarge) {
    constexpr std::size_t kMapped = (std::size_t{1} << 32) + 4096;
    void* mapped =
        mmap(nullptr, kMapped, PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (mapped == MAP_FAILED) GTEST_SKIP() << "no room to map 4 GiB of address space";
    const char* bytes = static_cast<const char*>(mapped);

    TempDir dir;
    const std::filesystem::path big = dir.path() / "big.txt";
    dir.write("big.txt", "");
    std::filesystem::resize_file(big, std::size_t{1} << 31);
    const ProgramResult text = runProgram(BARDOLEX_LINT_BINARY, {"big.txt"}, dir.path(), 10);
    const ProgramResult json =
        runProgram(BARDOLEX_LINT_BINARY, {"--format=json", "big.txt"}, dir.path(), 10);
    ASSERT_EQ(text.output,
              "big.txt: error: the file is 2 GiB or larger, too large to load (bardolex: "
              "\"Trouble reading poet file\")\n1 error, 0 warnings\n");
    ASSERT_EQ(text.status, 2);

    // 2^31 - 1 is the least the loader refuses; 2^32 + 7 is 7 in 32 bits.
    for (const std::size_t length :
         {std::size_t{2147483647}, std::size_t{1} << 31, (std::size_t{1} << 32) + 7}) {
        Owned report;
        std::size_t reportLength = 0;
        EXPECT_EQ(bardolex_lint(bytes, length, "big.txt", &report.text, &reportLength), 2)
            << length;
        EXPECT_EQ(report.str(reportLength), text.output) << length;
        Owned document;
        EXPECT_EQ(bardolex_lint_json(bytes, length, "big.txt", &document.text, &reportLength), 2)
            << length;
        EXPECT_EQ(document.str(reportLength), json.output) << length;

        bardolex_poet* poet = nullptr;
        Owned message;
        EXPECT_EQ(bardolex_load(bytes, length, &poet, &message.text), BARDOLEX_ERROR) << length;
        EXPECT_STREQ(message.text, "Trouble reading poet file\nCouldnt load poet\n") << length;
    }
    munmap(mapped, kMapped);
}

TEST(LibraryTest, MisuseAndNullsAreHandled) {
    bardolex_poet* poet = reinterpret_cast<bardolex_poet*>(&poet);
    char* message = reinterpret_cast<char*>(&poet);
    EXPECT_EQ(bardolex_load(nullptr, 3, &poet, &message), BARDOLEX_MISUSE);
    EXPECT_EQ(poet, nullptr);
    EXPECT_EQ(message, nullptr);
    EXPECT_EQ(bardolex_load("x", 1, nullptr, nullptr), BARDOLEX_MISUSE);
    EXPECT_EQ(bardolex_load_file(nullptr, &poet, nullptr), BARDOLEX_MISUSE);
    char* poem = nullptr;
    EXPECT_EQ(bardolex_compose(nullptr, 1, 6, 60, &poem, nullptr, nullptr), BARDOLEX_MISUSE);
    EXPECT_EQ(bardolex_run(1, nullptr, &poem, nullptr), -1);
    EXPECT_EQ(bardolex_lint("x", 1, nullptr, nullptr, nullptr), -1);
    EXPECT_EQ(bardolex_lint_json(nullptr, 1, nullptr, &poem, nullptr), -1);
    EXPECT_EQ(poem, nullptr);
    bardolex_close(nullptr);
    bardolex_free(nullptr);
    // An empty text loads as an empty file does: no type name, no type array.
    const Loaded empty = load("");
    EXPECT_EQ(empty.result, BARDOLEX_ERROR);
    EXPECT_EQ(empty.message, "Couldnt allocate 0 bytes\nRan out of memory\n");
    EXPECT_EQ(bardolex_number(0x80000005u), 5u);
    EXPECT_STREQ(bardolex_version(), BARDOLEX_VERSION);
}

// The command takes the verb index's two blocks (the table of pairs and the
// order of the verbs) for its poem, after the subject, object and poem
// buffers; the library takes them once, with the poet, and writes a short
// poem in the call's frame, without the poem buffer. The number of the
// command's allocation that is the library's `refused`th, counting those of
// the load and then those of the poem.
long commandAllocation(long refused, long loadAllocations) {
    constexpr long kIndexBlocks = 2;
    constexpr long kPhraseBuffers = 2;
    constexpr long kBuffers = kPhraseBuffers + 1;
    const long commandLoad = loadAllocations - kIndexBlocks;
    if (refused <= commandLoad) return refused;
    if (refused <= loadAllocations) return refused + kBuffers;
    const long inPoem = refused - loadAllocations;
    return commandLoad + (inPoem <= kPhraseBuffers ? inPoem : inPoem + kIndexBlocks + 1);
}

// Refusing every allocation of a load, and then of a poem, in turn: each call
// returns what the command writes when that allocation is refused, gives
// back every block it took, and the next call works.
TEST(LibraryMemoryTest, EveryRefusedAllocationIsAnErrorValue) {
    const std::string text = sourceFile("tests/fixtures/sweep-poem.txt");
    TempDir dir;
    dir.write("poet.txt", text);
    const std::vector<std::string> arguments{"poet.txt", "-S1", "-L2", "-W10"};
    const ProgramResult whole = runWithFaultyHeap(0, arguments, dir.path());
    const long total = std::stol(whole.errors.substr(whole.errors.find(' ') + 1));
    long loadAllocations = 0;
    {
        TestAllocations counting;
        const Loaded loaded = load(text);
        ASSERT_EQ(loaded.result, BARDOLEX_OK);
        loadAllocations = static_cast<long>(counting.count());
        bardolex_close(loaded.poet);
    }
    ASSERT_GT(total, loadAllocations);
    for (long refused = 1; refused <= total; ++refused) {
        const long command = commandAllocation(refused, loadAllocations);
        const std::string expected = runWithFaultyHeap(command, arguments, dir.path()).output;
        const std::string where = "allocation " + std::to_string(refused) + " (the command's " +
                                  std::to_string(command) + ")";
        const HeapBalance balance;
        std::string got;
        {
            TestAllocations allocations(refused <= loadAllocations ? refused : 0);
            Loaded loaded = load(text);
            if (refused <= loadAllocations) {
                EXPECT_EQ(loaded.result, BARDOLEX_ERROR) << where;
                got = loaded.message;
            } else {
                ASSERT_EQ(loaded.result, BARDOLEX_OK) << where;
                TestAllocations composing(refused - loadAllocations);
                got = commandOutput(loaded.poet, 1, 2, 10);
            }
            // The poet's blocks alone are still held, and a poem works now.
            if (loaded.poet != nullptr) {
                TestAllocations none;
                EXPECT_EQ(commandOutput(loaded.poet, 1, 2, 10), whole.output) << where;
                bardolex_close(loaded.poet);
            }
        }
        EXPECT_EQ(got, expected) << where;
        EXPECT_TRUE(balance.givenBack()) << where;
    }
}

// The C example, a C99 program linked with the shared library, writes what
// the command writes for each seed.
TEST(LibraryTest, TheCExampleWritesTheCommandsPoems) {
    TempDir dir;
    dir.write("poet.txt", sourceFile("poet.txt"));
    const ProgramResult example =
        runProgram(BARDOLEX_C_EXAMPLE_BINARY, {"poet.txt", "77", "2147483725"}, dir.path());
    EXPECT_EQ(example.status, 0) << example.errors;
    EXPECT_EQ(example.output, runBardolex({"poet.txt", "-S77"}, dir.path()).output +
                                  runBardolex({"poet.txt", "-S2147483725"}, dir.path()).output);
}

// One poet, eight threads, a thousand poems each: every poem is the one a
// single thread composes for its seed.
TEST(LibraryThreadTest, ThreadsSharingAPoetComposeTheSameBytes) {
    const Loaded loaded = load(sourceFile("poet.txt"));
    ASSERT_EQ(loaded.result, BARDOLEX_OK);
    constexpr int kThreads = 8;
    constexpr std::uint32_t kPoems = 1000;
    std::vector<std::string> alone;
    for (std::uint32_t seed = 0; seed < kPoems; ++seed) {
        alone.push_back(commandOutput(loaded.poet, seed, 1 + seed % 9, 20 + seed % 50));
    }
    std::vector<std::vector<std::string>> together(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            for (std::uint32_t i = 0; i < kPoems; ++i) {
                const std::uint32_t seed = (i + static_cast<std::uint32_t>(t) * 131) % kPoems;
                together[t].push_back(
                    commandOutput(loaded.poet, seed, 1 + seed % 9, 20 + seed % 50));
            }
        });
    }
    for (std::thread& thread : threads) thread.join();
    for (int t = 0; t < kThreads; ++t) {
        for (std::uint32_t i = 0; i < kPoems; ++i) {
            const std::uint32_t seed = (i + static_cast<std::uint32_t>(t) * 131) % kPoems;
            ASSERT_EQ(together[t][i], alone[seed]) << "thread " << t << " seed " << seed;
        }
    }
    bardolex_close(loaded.poet);
}

}  // namespace
}  // namespace bardolex
