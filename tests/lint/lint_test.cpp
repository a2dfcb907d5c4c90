// bardolex-lint as a user meets it: the built command run on small poet
// files, one for each finding, its exact standard output and exit status;
// and the checks run in process, which give back every block they take.
#include "lint/lint.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/tracked_memory.h"
#include "lint/fixtures.h"
#include "support/program.h"

namespace bardolex {

namespace {

ProgramResult lint(const std::vector<std::string>& arguments, const TempDir& dir) {
    return runProgram(BARDOLEX_LINT_BINARY, arguments, dir.path());
}

TEST(LintTest, EachFindingWithItsLine) {
    for (const LintFixture& row : lintFixtures()) {
        SCOPED_TRACE(row.name);
        TempDir dir;
        dir.write("poet.txt", row.file);
        const ProgramResult result = lint({"poet.txt"}, dir);
        EXPECT_EQ(result.output, row.output);
        EXPECT_EQ(result.status, row.status);
        EXPECT_EQ(result.errors, "");
    }
}

TEST(LintTest, SeveralFilesShareOneSummary) {
    TempDir dir;
    dir.write("good.txt", lintFixtures().front().file);
    const ProgramResult result = lint({"good.txt", "missing.txt", "."}, dir);
    EXPECT_EQ(result.output,
              "missing.txt: error: cannot open the file: No such file or directory\n"
              ".: error: cannot read the file: it is a directory\n"
              "2 errors, 0 warnings\n");
    EXPECT_EQ(result.status, 2);
}

TEST(LintTest, WithoutAFileItShowsHowToUseIt) {
    TempDir dir;
    const ProgramResult bare = lint({}, dir);
    EXPECT_EQ(bare.output, "");
    EXPECT_TRUE(bare.errors.starts_with("usage: bardolex-lint FILE...\n")) << bare.errors;
    EXPECT_EQ(bare.status, 2);

    const ProgramResult help = lint({"--help"}, dir);
    EXPECT_EQ(help.output, bare.errors);
    EXPECT_EQ(help.status, 0);
}

TEST(LintTest, TheBundledVocabulariesAreClean) {
    for (const std::string& path : bundledVocabularies()) {
        SCOPED_TRACE(path);
        TempDir dir;
        const ProgramResult result = lint({path}, dir);
        EXPECT_EQ(result.output, "0 errors, 0 warnings\n");
        EXPECT_EQ(result.status, 0);
    }
}

TEST(LintPoetTextTest, GivesBackEveryBlock) {
    const std::int32_t before = trackedBlockCount();
    for (const char* text :
         {"", "&NOUNS\nx(it) /a/b/\n&ENDNOUNS\n/c/\n",
          "&EXCLAMATIONS\nO\n&ENDEXCLAMATIONS\n&NOUNS\nx(it) /a/\n&ENDNOUNS\n"
          "&VERBS\n/a/a/\n*sub is *obj\n&ENDVERBS\n&QUALITIES\n&ENDQUALITIES\n"}) {
        lintPoetText(text);
        EXPECT_EQ(trackedBlockCount(), before) << text;
    }
}

}  // namespace

}  // namespace bardolex
