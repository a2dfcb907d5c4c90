// Refusing every allocation of a run in turn: each refusal ends the run with
// the messages of that allocation, status 1, and everything that the run
// took from the heap given back.
#include <gtest/gtest.h>

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/tracked_memory.h"
#include "driver/run.h"
#include "poet/model.h"
#include "poet/types.h"
#include "support/capture.h"
#include "support/help_text.h"
#include "support/program.h"

namespace bardolex {

namespace {

struct Allocation {
    const char* what;
    std::int64_t size;
    const char* failMessage;  // null: the allocator's lines alone
};

// Every allocation of a run on tests/fixtures/sweep-poem.txt with -S1 -L1, in
// order. The text block's size, 0 here, is the file's size + 1.
const Allocation kPoemRun[] = {
    {"the Poet", sizeof(Poet), "Couldnt allocate space for poet data\n"},
    {"the text block", 0, "Trouble allocating data to read poet file\n"},
    // 17 lines are left after the comment, and an empty one after the last
    // line feed.
    {"the line table", 18 * sizeof(char*), "Trouble allocating memory for poet file\n"},
    {"where each line's names begin", 19 * sizeof(std::int32_t), nullptr},
    {"the names of the lines, two a line and 64", (2 * 18 + 64) * sizeof(std::int32_t), nullptr},
    {"the name arena, at the first name", 256, nullptr},
    {"the name index, at the first name", 64 * sizeof(TypeSlot), nullptr},
    {"the type list entries of /person/ and /thing/", 2 * sizeof(TypeListEntry), nullptr},
    {"the type array", 2 * sizeof(NounType), nullptr},
    // The exclamations, the templates and (where no other section reads
    // their lines) the texts of nouns and qualities are lines of the text
    // block itself, and their types are where discovery kept their names.
    {"the exclamation array", 2 * sizeof(char*),
     "Trouble allocating memory for exclamation data\n"},
    {"the noun array", 2 * sizeof(Noun), "Ran out of memory\n"},
    {"the verb array", 2 * sizeof(Verb), "Ran out of space allocating memory for verbs\n"},
    {"the completed *sub weeps *obj", 16, "Low memory\n"},
    {"the qualities of /person/", sizeof(Noun), nullptr},
    {"the subject text buffer", 256, "Couldnt allocate space for subject string\n"},
    {"the object text buffer", 256, "Couldnt allocate space for object string\n"},
    {"the poem buffer", 64000, "Ran out of memory allocating buffer to recieve poems\n"},
    // The verb index: counts and verbs by object type, then the index itself
    // by subject type with its objects' types, and room for eight runs of
    // fitting verbs.
    {"the counts by object type", 2 * sizeof(std::int32_t), nullptr},
    {"the verbs by object type", 2 * sizeof(std::int32_t), nullptr},
    {"the verbs by subject type", 2 * sizeof(std::int32_t), nullptr},
    {"the ends by subject type", 2 * sizeof(std::int32_t), nullptr},
    {"the object types by subject type", 2 * sizeof(std::int32_t), nullptr},
    {"the fitting runs", 8 * sizeof(std::span<const std::int32_t>), nullptr},
    // Seed 1 draws the rose as subject and the king as object, which no verb
    // fits, so the composer first makes sure that some pair of nouns can.
    {"the composer's table of the two types carried", 2, nullptr},
};
constexpr std::size_t kPoemRunCount = sizeof kPoemRun / sizeof kPoemRun[0];

struct Sweep {
    const char* name;
    const char* fixture;  // the poet file below tests/fixtures, or null for none
    std::vector<std::string> options;
    std::size_t allocations;  // the run makes the first this many of kPoemRun
    std::string output;       // what the run writes when no request is refused
};

// After the rose and the king, seed 1 re-picks the king (1291394886 is even)
// and the rose (1914720637 is odd); both verbs fit, and 2078669041 picks the
// second, weeps. 407355683 is 83 modulo 100: no exclamation.
const Sweep kSweeps[] = {
    {"a poem",
     "sweep-poem.txt",
     {"-S1", "-L1"},
     kPoemRunCount,
     "\n 1 \n\nThe king weeps the rose.\n\n\n"},
    // The same file with the quality header person, without its slashes: the
    // load stops before the quality array.
    {"a loader error",
     "sweep-load-error.txt",
     {"-S1", "-L1"},
     13,
     "Failed to find type\nCouldnt load poet\n"},
    // Help after the load: the run stops once the text buffers are taken.
    {"the help after loading", "sweep-poem.txt", {"-S1", "-h"}, 16, kHelpText},
    {"the help before loading", nullptr, {"?"}, 0, kHelpText},
};

// The allocations that `sweep` makes, the text block's size filled in.
std::vector<Allocation> expectedAllocations(const Sweep& sweep) {
    std::vector<Allocation> expected(kPoemRun, kPoemRun + sweep.allocations);
    if (!expected.empty()) {
        const std::string file = sourceFile(std::string("tests/fixtures/") + sweep.fixture);
        expected[1].size = static_cast<std::int64_t>(file.size()) + 1;
    }
    return expected;
}

// What a run writes when `allocation` is refused.
std::string refusalOutput(const Allocation& allocation) {
    return std::string(allocation.failMessage != nullptr ? allocation.failMessage : "") +
           "Couldnt allocate " + std::to_string(allocation.size) + " bytes\nRan out of memory\n";
}

InProcessResult runSweep(const Sweep& sweep) {
    std::vector<std::string> arguments{"bardolex"};
    if (sweep.fixture != nullptr) {
        arguments.push_back(std::string(BARDOLEX_SOURCE_DIR) + "/tests/fixtures/" + sweep.fixture);
    }
    arguments.insert(arguments.end(), sweep.options.begin(), sweep.options.end());
    std::vector<char*> argv;
    for (std::string& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);
    return runInProcess([&] { runBardolex(static_cast<int>(arguments.size()), argv.data()); });
}

TEST(AllocationSweepTest, EveryRefusedAllocationWritesItsMessages) {
    for (const Sweep& sweep : kSweeps) {
        const std::vector<Allocation> expected = expectedAllocations(sweep);
        const auto count = static_cast<std::int64_t>(expected.size());
        {
            TestHeap heap;
            TestAllocations allocations;
            const InProcessResult result = runSweep(sweep);
            EXPECT_TRUE(result.ended) << sweep.name;
            EXPECT_EQ(result.output, sweep.output) << sweep.name;
            EXPECT_EQ(allocations.count(), count) << sweep.name;
            EXPECT_EQ(static_cast<std::int64_t>(heap.releases().size()), heap.requests())
                << sweep.name;
            EXPECT_EQ(trackedBlockCount(), 0) << sweep.name;
        }
        for (std::int64_t refused = 1; refused <= count; ++refused) {
            const Allocation& allocation = expected[static_cast<std::size_t>(refused - 1)];
            const std::string where = std::string(sweep.name) + ", allocation " +
                                      std::to_string(refused) + ": " + allocation.what;
            const std::string output = refusalOutput(allocation);
            TestHeap heap;
            TestAllocations allocations(refused);
            const InProcessResult result = runSweep(sweep);
            EXPECT_TRUE(result.ended) << where;
            EXPECT_EQ(result.output, output) << where;
            EXPECT_EQ(allocations.count(), refused) << where;
            // All that the heap handed out came back.
            EXPECT_EQ(static_cast<std::int64_t>(heap.releases().size()), heap.requests()) << where;
            EXPECT_EQ(trackedBlockCount(), 0) << where;
        }
    }
}

// The same refusals as a user meets them: the built program with an
// allocator that refuses one allocation of the poem run, for each allocation
// that has a message of its own and the first that has none.
TEST(RefusedAllocationTest, TheProgramWritesTheMessagesOfEachRefusal) {
    const Sweep& sweep = kSweeps[0];
    const std::string file = sourceFile(std::string("tests/fixtures/") + sweep.fixture);
    TempDir dir;
    dir.write("poet.txt", file);
    std::vector<std::string> arguments{"poet.txt"};
    arguments.insert(arguments.end(), sweep.options.begin(), sweep.options.end());

    const ProgramResult whole = runWithFaultyHeap(0, arguments, dir.path());
    EXPECT_EQ(whole.output, sweep.output);
    EXPECT_EQ(whole.status, 1);
    EXPECT_EQ(whole.errors, "allocations: " + std::to_string(kPoemRunCount) + "\n");

    bool withoutMessage = false;
    const std::vector<Allocation> expected = expectedAllocations(sweep);
    for (std::size_t i = 0; i < expected.size(); ++i) {
        const Allocation& allocation = expected[i];
        if (allocation.failMessage == nullptr) {
            if (withoutMessage) continue;
            withoutMessage = true;
        }
        const ProgramResult result =
            runWithFaultyHeap(static_cast<long>(i + 1), arguments, dir.path());
        EXPECT_EQ(result.output, refusalOutput(allocation)) << allocation.what;
        EXPECT_EQ(result.status, 1) << allocation.what;
    }
}

}  // namespace

}  // namespace bardolex
