// The loader in process on the bytes of a poet file: the exact messages of
// every failure, and the whole model of every file that loads. The same cases
// run through the built program in tests/driver/bad_input_test.cpp.
#include "poet/loader.h"

#include <gtest/gtest.h>

#include <string>

#include "support/capture.h"
#include "support/loader_cases.h"
#include "support/model.h"

namespace bardolex {

namespace {

struct Loaded {
    std::string output;  // what the failure writes; "" if it loads
    std::string model;   // "" if the load failed
};

// The failure is written before the blocks it may point into are given back.
Loaded load(const std::string& bytes) {
    const HeapBalance balance;
    BlockRegistry blocks;
    const Poet* poet = nullptr;
    const Status status = loadPoetText(blocks, bytes.data(), bytes.size(), poet);
    EXPECT_EQ(poet == nullptr, !status.ok());
    Loaded loaded{rendered(status), poet != nullptr ? describe(*poet) : ""};
    releaseAll(blocks);
    EXPECT_TRUE(balance.givenBack());
    return loaded;
}

TEST(LoaderTest, EachPoetFileGivesItsExactMessagesOrModel) {
    for (const LoaderCase& row : loaderCases()) {
        const Loaded loaded = load(row.poet);
        EXPECT_EQ(loaded.output, row.output) << row.name;
        EXPECT_EQ(loaded.model, row.model) << row.name;
    }
}

// loadPoet reads the named file and loads its bytes the same way.
TEST(LoaderTest, LoadsANamedFile) {
    const std::string path = std::string(BARDOLEX_SOURCE_DIR) + "/tests/fixtures/sweep-poem.txt";
    BlockRegistry blocks;
    const Poet* poet = nullptr;
    const Status status = loadPoet(blocks, path.c_str(), poet);
    ASSERT_EQ(rendered(status), "");
    ASSERT_NE(poet, nullptr);
    const std::string model = describe(*poet);
    releaseAll(blocks);
    EXPECT_EQ(model,
              "types /thing/ /person/\n"
              "exclamation \"O\"\n"
              "exclamation \"Alas\"\n"
              "noun \"the king\" he /person/\n"
              "noun \"the rose\" it /thing/\n"
              "verb \"*sub loves *obj\" /person/ -> /thing/\n"
              "verb \"*sub weeps *obj\" /person/ -> /thing/\n"
              "quality /person/ \"heart\" it /thing/\n");
}

}  // namespace

}  // namespace bardolex
