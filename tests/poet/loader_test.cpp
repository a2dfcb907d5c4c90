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
    InProcessResult run;
    std::string model;  // "" if the load ended the run
};

Loaded load(const std::string& bytes) {
    Poet* poet = nullptr;
    Loaded loaded{runInProcess([&] { poet = loadPoetText(bytes.data(), bytes.size()); }), ""};
    if (!loaded.run.ended) loaded.model = describe(*poet);
    releaseTrackedBlocks();
    return loaded;
}

TEST(LoaderTest, EachPoetFileGivesItsExactMessagesOrModel) {
    for (const LoaderCase& row : loaderCases()) {
        const Loaded loaded = load(row.poet);
        EXPECT_EQ(loaded.run.output, row.output) << row.name;
        EXPECT_EQ(loaded.run.ended, row.model.empty()) << row.name;
        EXPECT_EQ(loaded.model, row.model) << row.name;
    }
}

// loadPoet reads the named file and loads its bytes the same way.
TEST(LoaderTest, LoadsANamedFile) {
    const std::string path = std::string(BARDOLEX_SOURCE_DIR) + "/tests/fixtures/sweep-poem.txt";
    Poet* poet = nullptr;
    const InProcessResult run = runInProcess([&] { poet = loadPoet(path.c_str()); });
    ASSERT_FALSE(run.ended) << run.output;
    const std::string model = describe(*poet);
    releaseTrackedBlocks();
    EXPECT_EQ(run.output, "");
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
