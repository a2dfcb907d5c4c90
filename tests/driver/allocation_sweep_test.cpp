// Refusing every allocation of a run in turn: each refusal ends the run with
// the lines of a refused allocation, status 1, and everything that the run
// took from the heap given back.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <regex>
#include <string>
#include <string_view>
#include <vector>

#include "base/output.h"
#include "driver/command_line.h"
#include "driver/run.h"
#include "poet/model.h"
#include "support/capture.h"
#include "support/program.h"

namespace bardolex {

namespace {

// The allocations of a run on tests/fixtures/sweep-poem.txt with -S1 -L1
// that write a message of their own when refused, and the size each asks
// for. The text block's size, 0 here, is the file's size + 1.
struct Allocation {
    const char* what;
    std::int64_t size;
    const char* failMessage;
};
const Allocation kWithMessages[] = {
    {"the Poet", sizeof(Poet), "Couldnt allocate space for poet data\n"},
    {"the text block", 0, "Trouble allocating data to read poet file\n"},
    // 17 lines are left after the comment, and an empty one after the last
    // line feed.
    {"the line table", 18 * sizeof(char*), "Trouble allocating memory for poet file\n"},
    {"the exclamation array", 2 * sizeof(char*),
     "Trouble allocating memory for exclamation data\n"},
    {"the noun array", 2 * sizeof(Noun), "Ran out of memory\n"},
    {"the verb array", 2 * sizeof(Verb), "Ran out of space allocating memory for verbs\n"},
    {"the completed *sub weeps *obj", 16, "Low memory\n"},
    {"the subject text buffer", 256, "Couldnt allocate space for subject string\n"},
    {"the object text buffer", 256, "Couldnt allocate space for object string\n"},
    {"the poem buffer", 64000, "Ran out of memory allocating buffer to recieve poems\n"},
};

// What a run writes when `allocation` is refused.
std::string refusalOutput(const Allocation& allocation, std::int64_t fileSize) {
    const std::int64_t size = allocation.size == 0 ? fileSize + 1 : allocation.size;
    return std::string(allocation.failMessage) + "Couldnt allocate " + std::to_string(size) +
           " bytes\nRan out of memory\n";
}

// The lines of any refused allocation: its message, if it has one, then the
// allocator's two lines.
bool isRefusal(const std::string& output) {
    static const std::regex kRefusal(
        "([^\n]*\n)?Couldnt allocate [0-9]+ bytes\nRan out of memory\n");
    return std::regex_match(output, kRefusal);
}

struct Sweep {
    const char* name;
    const char* fixture;  // the poet file below tests/fixtures, or null for none
    std::vector<std::string> options;
    std::string output;  // what the run writes when no request is refused
};

// After the rose and the king, seed 1 re-picks the king (1291394886 is even)
// and the rose (1914720637 is odd); both verbs fit, and 2078669041 picks the
// second, weeps. 407355683 is 83 modulo 100: no exclamation.
const Sweep kSweeps[] = {
    {"a poem", "sweep-poem.txt", {"-S1", "-L1"}, "\n 1 \n\nThe king weeps the rose.\n\n\n"},
    // The same file with the quality header person, without its slashes.
    {"a loader error",
     "sweep-load-error.txt",
     {"-S1", "-L1"},
     "Failed to find type\nCouldnt load poet\n"},
    {"the help after loading", "sweep-poem.txt", {"-S1", "-h"}, std::string(kHelpText)},
    {"the help before loading", nullptr, {"?"}, std::string(kHelpText)},
};

struct InProcessRun {
    std::string output;
    int status;
};

InProcessRun runSweep(const Sweep& sweep) {
    std::vector<std::string> arguments{"bardolex"};
    if (sweep.fixture != nullptr) {
        arguments.push_back(std::string(BARDOLEX_SOURCE_DIR) + "/tests/fixtures/" + sweep.fixture);
    }
    arguments.insert(arguments.end(), sweep.options.begin(), sweep.options.end());
    std::vector<const char*> argv;
    for (const std::string& argument : arguments) argv.push_back(argument.c_str());
    argv.push_back(nullptr);
    InProcessRun run{"", 0};
    const Output output{[](void* state, std::string_view bytes) {
                            static_cast<std::string*>(state)->append(bytes);
                        },
                        &run.output};
    run.status = runBardolex(static_cast<int>(arguments.size()), argv.data(), output);
    return run;
}

TEST(AllocationSweepTest, EveryRefusedAllocationWritesItsLinesAndGivesEverythingBack) {
    const std::int64_t fileSize =
        static_cast<std::int64_t>(sourceFile("tests/fixtures/sweep-poem.txt").size());
    std::vector<std::string> poemRefusals;
    for (const Sweep& sweep : kSweeps) {
        std::int64_t count = 0;
        {
            const HeapBalance balance;
            TestAllocations allocations;
            const InProcessRun run = runSweep(sweep);
            EXPECT_EQ(run.output, sweep.output) << sweep.name;
            EXPECT_EQ(run.status, 1) << sweep.name;
            EXPECT_TRUE(balance.givenBack()) << sweep.name;
            count = allocations.count();
        }
        EXPECT_EQ(count == 0, sweep.fixture == nullptr) << sweep.name;
        for (std::int64_t refused = 1; refused <= count; ++refused) {
            const std::string where =
                std::string(sweep.name) + ", allocation " + std::to_string(refused);
            const HeapBalance balance;
            TestAllocations allocations(refused);
            const InProcessRun run = runSweep(sweep);
            EXPECT_TRUE(isRefusal(run.output)) << where << ": " << run.output;
            EXPECT_EQ(run.status, 1) << where;
            EXPECT_EQ(allocations.count(), refused) << where;
            EXPECT_TRUE(balance.givenBack()) << where;
            if (sweep.name == std::string_view("a poem")) poemRefusals.push_back(run.output);
        }
    }
    // Each allocation that has a message of its own was among them.
    for (const Allocation& allocation : kWithMessages) {
        EXPECT_NE(std::count(poemRefusals.begin(), poemRefusals.end(),
                             refusalOutput(allocation, fileSize)),
                  0)
            << allocation.what;
    }
}

// The same refusals as a user meets them: the built program with an
// allocator that refuses one allocation of the poem run, each in turn.
TEST(RefusedAllocationTest, TheProgramWritesTheLinesOfEachRefusal) {
    const Sweep& sweep = kSweeps[0];
    const std::string file = sourceFile(std::string("tests/fixtures/") + sweep.fixture);
    TempDir dir;
    dir.write("poet.txt", file);
    std::vector<std::string> arguments{"poet.txt"};
    arguments.insert(arguments.end(), sweep.options.begin(), sweep.options.end());

    const ProgramResult whole = runWithFaultyHeap(0, arguments, dir.path());
    EXPECT_EQ(whole.output, sweep.output);
    EXPECT_EQ(whole.status, 1);
    const long count = std::stol(whole.errors.substr(whole.errors.find(' ') + 1));
    ASSERT_GT(count, 0);

    std::vector<std::string> outputs;
    for (long refused = 1; refused <= count; ++refused) {
        const ProgramResult result = runWithFaultyHeap(refused, arguments, dir.path());
        EXPECT_TRUE(isRefusal(result.output)) << refused << ": " << result.output;
        EXPECT_EQ(result.status, 1) << refused;
        outputs.push_back(result.output);
    }
    for (const Allocation& allocation : kWithMessages) {
        EXPECT_NE(std::count(outputs.begin(), outputs.end(),
                             refusalOutput(allocation, static_cast<std::int64_t>(file.size()))),
                  0)
            << allocation.what;
    }
}

}  // namespace

}  // namespace bardolex
