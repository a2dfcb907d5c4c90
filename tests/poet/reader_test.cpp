/*
 * Checks reading a poet file into a block of the registry, with a NUL added after its bytes. Two
 * kinds of failure come back by different ways: a file that cannot be opened or read is noted in
 * the result while the status stays ok, and a refused allocation is the status itself. The text
 * belongs to the registry, so it is copied out before the blocks are released.
 */
#include "poet/reader.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>

#include "support/capture.h"
#include "support/program.h"

namespace bardolex {

namespace {

struct Read {
    ReadFailure failure;
    std::string text;  // every byte read
};

// Expects an ok status even for unreadable paths, since their failure is carried in the file's own
// field.
Read read(const std::string& path) {
    Read result{ReadFailure::None, ""};
    BlockRegistry blocks;
    PoetFileText file{};
    EXPECT_EQ(rendered(readPoetFile(blocks, path.c_str(), file)), "") << path;
    result.failure = file.failure;
    if (file.text != nullptr) {
        // The added NUL lies just past the length and is not counted in it.
        EXPECT_EQ(file.text[file.length], '\0') << path;
        // Copies by length, so a NUL within the file does not cut the text short.
        result.text.assign(file.text, static_cast<std::size_t>(file.length));
    }
    releaseAll(blocks);
    return result;
}

TEST(ReadPoetFileTest, ReadsEveryByteAndAddsANul) {
    TempDir dir;
    // Six bytes with a CR and a NUL among them: reading must neither translate line ends nor stop
    // at the NUL.
    const std::string bytes("a\r\nb\0c", 6);
    dir.write("poet.txt", bytes);
    const Read result = read((dir.path() / "poet.txt").string());
    EXPECT_EQ(result.failure, ReadFailure::None);
    EXPECT_EQ(result.text, bytes);
}

TEST(ReadPoetFileTest, FilesThatCannotBeRead) {
    TempDir dir;
    struct Row {
        const char* name;
        std::string path;
        ReadFailure failure;
        const char* message;
    };
    const Row rows[] = {
        {"missing", (dir.path() / "missing.txt").string(), ReadFailure::Open,
         "Unable to open poet file\n"},
        {"directory", dir.path().string(), ReadFailure::Read, "Trouble reading poet file\n"},
        {"named pipe without a writer", (dir.path() / "pipe").string(), ReadFailure::Read,
         "Trouble reading poet file\n"},
    };
    // The rows hold only paths, so the pipe is made before the loop. An ordinary blocking open of
    // a pipe for reading waits for a writer; here the call must return with a read failure
    // instead.
    ASSERT_EQ(mkfifo(rows[2].path.c_str(), 0600), 0);
    for (const Row& row : rows) {
        const Read result = read(row.path);
        EXPECT_EQ(result.failure, row.failure) << row.name;
        EXPECT_STREQ(readFailureMessage(result.failure), row.message) << row.name;
    }
}

TEST(ReadPoetFileTest, AnEmptyFileIsAnEmptyText) {
    TempDir dir;
    dir.write("empty.txt", "");
    const Read result = read((dir.path() / "empty.txt").string());
    EXPECT_EQ(result.failure, ReadFailure::None);
    EXPECT_EQ(result.text, "");
}

// The file is read; only the block for its text is refused.
TEST(ReadPoetFileTest, ARefusedTextBlockIsTheFailure) {
    TempDir dir;
    dir.write("poet.txt", "abc");
    const HeapBalance balance;
    BlockRegistry blocks;
    PoetFileText file{};
    {
        // Three bytes of text and the added NUL make the 4 bytes of the message.
        const TestAllocations allocations(1);
        EXPECT_EQ(rendered(readPoetFile(blocks, (dir.path() / "poet.txt").c_str(), file)),
                  "Trouble allocating data to read poet file\nCouldnt allocate 4 bytes\nRan out of "
                  "memory\n");
    }
    // After the refusal the caller's text pointer is still null.
    EXPECT_EQ(file.text, nullptr);
    releaseAll(blocks);
    EXPECT_TRUE(balance.givenBack());
}

}  // namespace

}  // namespace bardolex
