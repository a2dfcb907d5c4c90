// A run from its vocabulary to its status: standard input, and every way a
// vocabulary can fail, each named by the line bardolex-lint finds at fault,
// then by the engine's own lines, with status 1 and nothing written.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "poem/poem_program.h"

namespace bardolex {

namespace {

class PoemRunTest : public testing::Test {
  protected:
    TempDir dir;
};

TEST_F(PoemRunTest, StandardInputFromAPipeIsAVocabulary) {
    dir.write("sea.txt", sourceFile("examples/sea.txt"));
    const ProgramResult run = runShell("cat sea.txt | \"$POEM\" -s 31 -l 9 -", dir.path());
    EXPECT_EQ(run.status, 0) << run.errors;
    EXPECT_EQ(run.output, classicPoem("sea.txt", 31, 9, 60, dir.path()));
    // A redirected file too, which can be sought, unlike the pipe.
    EXPECT_EQ(runShell("\"$POEM\" -s 31 -l 9 - < sea.txt", dir.path()).output, run.output);
}

// bardolex-lint's report on `file`, line by line.
std::vector<std::string> lintLines(const std::string& file, const std::filesystem::path& dir) {
    return linesOf(runProgram(BARDOLEX_LINT_BINARY, {file}, dir).output);
}

TEST_F(PoemRunTest, AVocabularyThatDoesNotLoadNamesItsLine) {
    const std::string head = "&EXCLAMATIONS\nO\n&ENDEXCLAMATIONS\n";
    const std::string nouns = "&NOUNS\nthe king(he) /person/\nthe rose(it) /thing/\n&ENDNOUNS\n";
    const std::string genderless = "&NOUNS\nthe king /person/\nthe rose(it) /thing/\n&ENDNOUNS\n";
    const std::string verbs = "&VERBS\n/person/thing/\n*sub loves *obj\n&ENDVERBS\n";
    const std::string qualities = "&QUALITIES\n/person/\nheart(it) /thing/\n&ENDQUALITIES\n";
    struct Row {
        const char* name;
        std::string bytes;
        // The lint finding that names the fault: how its line in the report
        // starts, and the engine's message it quotes.
        std::string place;
        std::string quoting;
    };
    const Row rows[] = {
        {"a noun without its gender", head + genderless + verbs + qualities,
         "bad.txt:5: error: ", "Couldnt find genda of noun"},
        // Lint reports the missing sections first, about the whole file; the
        // engine stops at the noun before it looks for them.
        {"the same without verbs and qualities", head + genderless,
         "bad.txt:5: error: ", "Couldnt find genda of noun"},
        {"a verb header of one type",
         head + nouns + "&VERBS\n/person/\n*sub loves *obj\n&ENDVERBS\n" + qualities,
         "bad.txt:9: error: ", "Corrupt verb data 2"},
        {"verb headers only", head + nouns + "&VERBS\n/person/thing/\n&ENDVERBS\n" + qualities,
         "bad.txt:8: error: ", "There arent any verbs"},
        {"a quality header that is no type",
         head + nouns + verbs + "&QUALITIES\nperson\nheart(it) /thing/\n&ENDQUALITIES\n",
         "bad.txt:13: error: ", "Failed to find type"},
        {"no nouns keyword", head + verbs + qualities, "bad.txt: error: ", "Couldnt find &NOUNS"},
        {"an empty file", "", "bad.txt: error: ", "Couldnt allocate 0 bytes"},
        // It loads, but no poem can be composed: lint's warning names it.
        {"no noun fits a verb",
         head + "&NOUNS\nthe king(he) /person/\n&ENDNOUNS\n" + verbs + qualities,
         "bad.txt: warning: ", "Couldnt find nouns to fit any verb"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        dir.write("bad.txt", row.bytes);
        const ProgramResult run = runPoem({"bad.txt", "-s1", "-n3"}, dir.path());
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.output, "");
        std::string finding;
        for (const std::string& line : lintLines("bad.txt", dir.path())) {
            if (line.starts_with(row.place) &&
                line.ends_with("(bardolex: \"" + row.quoting + "\")")) {
                finding = line;
            }
        }
        ASSERT_FALSE(finding.empty()) << "lint has no such finding";
        std::vector<std::string> expected{
            "bardolex-poem: " + row.place.substr(0, row.place.find(' ')) + " " +
            finding.substr(row.place.size())};
        // Then the engine's own lines, each named by the file.
        for (const std::string& said : linesOf(runBardolex({"bad.txt"}, dir.path()).output)) {
            expected.push_back("bardolex-poem: bad.txt: " + said);
        }
        EXPECT_EQ(linesOf(run.errors), expected);
        EXPECT_TRUE(run.errors.ends_with('\n'));
    }
}

TEST_F(PoemRunTest, AVocabularyThatCannotBeReadSaysWhy) {
    std::filesystem::create_directory(dir.path() / "folder");
    // Sparse: as large as the engine refuses, without the bytes.
    std::filesystem::resize_file((dir.write("huge.txt", ""), dir.path() / "huge.txt"),
                                 std::uintmax_t{1} << 31);
    struct Row {
        std::string argument;
        std::string message;
    };
    const Row rows[] = {
        {"./missing.txt", "./missing.txt: No such file or directory"},
        {"./folder", "./folder: Is a directory"},
        {"./huge.txt", "./huge.txt: the file is 2 GiB or larger"},
        {"", "the vocabulary's name is empty"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.argument);
        const ProgramResult run = runPoem({row.argument}, dir.path());
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.output, "");
        EXPECT_EQ(run.errors, "bardolex-poem: " + row.message + "\n");
    }
    const ProgramResult piped = runShell("printf '' | \"$POEM\" -", dir.path());
    EXPECT_EQ(piped.status, 1);
    EXPECT_EQ(firstLine(piped.errors),
              "bardolex-poem: <stdin>: the file is not a poet file: it is empty, or holds only "
              "comments and blank lines (bardolex: \"Couldnt allocate 0 bytes\")");
}

}  // namespace

}  // namespace bardolex
