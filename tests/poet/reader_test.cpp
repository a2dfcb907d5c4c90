#include "poet/reader.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>

#include "support/capture.h"
#include "support/model.h"
#include "support/program.h"

namespace bardolex {

namespace {

struct Read {
    std::string output;
    bool ended;
    std::string text;
};

Read read(const std::string& path) {
    Read result{"", false, ""};
    const InProcessResult run = runInProcess([&] { result.text = readPoetFile(path.c_str()); });
    result.output = run.output;
    result.ended = run.ended;
    if (!run.ended) releaseTrackedBlocks();
    return result;
}

TEST(ReadPoetFileTest, ReadsEveryByteAndAddsANul) {
    TempDir dir;
    const std::string bytes("a\r\nb\0c", 6);
    dir.write("poet.txt", bytes);
    const Read result = read((dir.path() / "poet.txt").string());
    EXPECT_FALSE(result.ended);
    EXPECT_EQ(result.text, "a\r\nb");  // the NUL read from the file ends the text
}

TEST(ReadPoetFileTest, FilesThatCannotBeRead) {
    TempDir dir;
    struct Row {
        const char* name;
        std::string path;
        const char* output;
    };
    const Row rows[] = {
        {"missing", (dir.path() / "missing.txt").string(),
         "Unable to open poet file\nCouldnt load poet\n"},
        {"directory", dir.path().string(), "Trouble reading poet file\nCouldnt load poet\n"},
        {"named pipe without a writer", (dir.path() / "pipe").string(),
         "Trouble reading poet file\nCouldnt load poet\n"},
    };
    ASSERT_EQ(mkfifo(rows[2].path.c_str(), 0600), 0);
    for (const Row& row : rows) {
        const Read result = read(row.path);
        EXPECT_TRUE(result.ended) << row.name;
        EXPECT_EQ(result.output, row.output) << row.name;
    }
}

TEST(ReadPoetFileTest, AnEmptyFileIsAnEmptyText) {
    TempDir dir;
    dir.write("empty.txt", "");
    const Read result = read((dir.path() / "empty.txt").string());
    EXPECT_FALSE(result.ended);
    EXPECT_EQ(result.text, "");
}

}  // namespace

}  // namespace bardolex
