/*
 * Checks that a file is read byte for byte, and that a failed read gives a reason and no text.
 */
#include "lint/read.h"

#include <gtest/gtest.h>

#include <string>

#include "support/program.h"

namespace bardolex {

namespace {

TEST(ReadWholeFileTest, EveryByteNulsIncluded) {
    TempDir dir;
    // The explicit length of 6 keeps the NUL and the c after it in the string.
    const std::string bytes("a\r\nb\0c", 6);
    dir.write("poet.txt", bytes);
    const FileRead read = readWholeFile((dir.path() / "poet.txt").c_str());
    EXPECT_TRUE(read.read);
    EXPECT_EQ(read.text, bytes);
    EXPECT_EQ(readWholeFile((dir.path() / "poet.txt").c_str()).problem, "");
}

TEST(ReadWholeFileTest, FilesThatCannotBeRead) {
    TempDir dir;
    dir.write("empty.txt", "");
    struct Row {
        std::string path;
        bool read;
        std::string problem;
    };
    // An empty file and a failed read both give empty text, so only the read flag and the problem
    // tell them apart. The missing file's reason ends with the system's own error text.
    const Row rows[] = {
        {(dir.path() / "missing.txt").string(), false,
         "cannot open the file: No such file or directory"},
        {dir.path().string(), false, "cannot read the file: it is a directory"},
        {(dir.path() / "empty.txt").string(), true, ""},
    };
    for (const Row& row : rows) {
        const FileRead read = readWholeFile(row.path.c_str());
        EXPECT_EQ(read.read, row.read) << row.path;
        EXPECT_EQ(read.problem, row.problem) << row.path;
        EXPECT_EQ(read.text, "") << row.path;
    }
}

}  // namespace

}  // namespace bardolex
