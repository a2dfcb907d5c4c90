/*
 * Checks how the bytes of a poet file reach lint, from a path or from an open stream, and what is
 * said when they cannot. A LintInput either has `read` set and holds the bytes, or carries lint's
 * own words in `problem` and bardolex's message in `bardolex`. The files are made in a temporary
 * directory for each test.
 */
#include "lint/input.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <string>

#include "support/capture.h"
#include "support/program.h"

namespace bardolex {

namespace {

TEST(ReadPoetInputTest, EveryByteNulsIncludedAndTheBlockGivenBack) {
    TempDir dir;
    // The length is given because the text holds a NUL: without it the string would end after "b",
    // with 4 bytes instead of 6.
    const std::string bytes("a\r\nb\0c", 6);
    dir.write("poet.txt", bytes);
    const HeapBalance balance;
    const LintInput input = readPoetInput((dir.path() / "poet.txt").c_str());
    EXPECT_TRUE(input.read);
    EXPECT_EQ(input.bytes, bytes);
    EXPECT_EQ(input.problem, "");
    EXPECT_TRUE(balance.givenBack());
}

TEST(ReadPoetInputTest, FilesThatCannotBeRead) {
    TempDir dir;
    dir.write("empty.txt", "");
    // Nobody opens the pipe for writing, so an ordinary open for reading would wait without end;
    // the read has to refuse it first.
    ASSERT_EQ(mkfifo((dir.path() / "pipe").c_str(), 0600), 0);
    struct Row {
        std::string path;
        bool read;
        std::string problem;
        std::string bardolex;
    };
    // An empty file counts as read, with no problem: that it is no poet file is a finding of lint,
    // not a failure to read. The messages of bardolex keep their line feed here.
    const Row rows[] = {
        {(dir.path() / "missing.txt").string(), false,
         "cannot open the file: No such file or directory", "Unable to open poet file\n"},
        {dir.path().string(), false, "cannot read the file: it is a directory",
         "Trouble reading poet file\n"},
        {(dir.path() / "pipe").string(), false,
         "cannot read the file: it is a named pipe, which cannot be read as a file of known size",
         "Trouble reading poet file\n"},
        {(dir.path() / "empty.txt").string(), true, "", ""},
    };
    for (const Row& row : rows) {
        const LintInput input = readPoetInput(row.path.c_str());
        EXPECT_EQ(input.read, row.read) << row.path;
        EXPECT_EQ(input.problem, row.problem) << row.path;
        EXPECT_EQ(input.bardolex, row.bardolex) << row.path;
        EXPECT_EQ(input.bytes, "") << row.path;
    }
}

TEST(ReadProblemTest, TheFailureAndItsErrorInWords) {
    TempDir dir;
    const std::string missing = (dir.path() / "missing.txt").string();
    // The error code comes from the caller, so a path that does not exist can still give
    // "Permission denied". Code 0 means that no reason is known, and the colon goes with it.
    EXPECT_EQ(readProblem(missing.c_str(), ReadFailure::Open, EACCES),
              "cannot open the file: Permission denied");
    EXPECT_EQ(readProblem(missing.c_str(), ReadFailure::Read, EIO),
              "cannot read the file: Input/output error");
    EXPECT_EQ(readProblem(missing.c_str(), ReadFailure::Read, 0), "cannot read the file");
}

TEST(ReadStreamInputTest, ToTheEnd) {
    std::FILE* stream = std::tmpfile();
    ASSERT_NE(stream, nullptr);
    // 100,002 bytes, with a NUL near the end: neither a single small read nor a stop at the first
    // NUL would pass.
    const std::string bytes = std::string(100000, 'x') + std::string("\0y", 2);
    std::fwrite(bytes.data(), 1, bytes.size(), stream);
    // Goes back to the start and also allows reading, which a stream that was just written to does
    // not permit without it.
    std::rewind(stream);
    const LintInput input = readStreamInput(stream);
    std::fclose(stream);
    EXPECT_TRUE(input.read);
    EXPECT_EQ(input.bytes, bytes);
}

}  // namespace

}  // namespace bardolex
