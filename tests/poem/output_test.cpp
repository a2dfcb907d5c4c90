// Where the poems go: a pipe closed early ends the command at once and
// quietly, as it ends cat; any other failure to write is a message and
// status 1.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "poem/poem_program.h"

namespace bardolex {

namespace {

class PoemOutputTest : public testing::Test {
  protected:
    void SetUp() override { dir.write("poet.txt", sourceFile("poet.txt")); }
    TempDir dir;
};

// With more poems than could ever be written, only ending at the first write
// after the reader left brings the pipeline back before it is killed; the
// command ends as SIGPIPE ends a process (status 141 in the shell), also
// where SIGPIPE was ignored and the write failed with EPIPE instead.
TEST_F(PoemOutputTest, AClosedPipeEndsItAtOnceAndQuietly) {
    struct Row {
        const char* name;
        std::string script;
    };
    const std::string endless = "\"$POEM\" -n 18446744073709551615";
    const Row rows[] = {
        {"the issue's pipeline", "\"$POEM\" -n 1000000"},
        {"endless", endless},
        {"endless ndjson", endless + " -f ndjson"},
        {"endless markdown, SIGPIPE ignored", "trap '' PIPE; " + endless + " -f markdown"},
        {"SIGPIPE ignored", "trap '' PIPE; " + endless},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const ProgramResult run = runShell(
            "{ " + row.script + "; echo \"status $?\" >&2; } | head -n 1", dir.path(), 120);
        EXPECT_EQ(run.status, 0);
        EXPECT_EQ(std::count(run.output.begin(), run.output.end(), '\n'), 1) << run.output;
        EXPECT_EQ(run.errors, "status 141\n");
    }
}

TEST_F(PoemOutputTest, AFullDiskIsAMessageAndStatusOne) {
    for (const char* arguments : {"", "-n 1000", "-n 3 -f json", "--help", "--version", "--list"}) {
        SCOPED_TRACE(arguments);
        const ProgramResult run =
            runShell("\"$POEM\" " + std::string(arguments) + " > /dev/full", dir.path(), 60);
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.errors, "bardolex-poem: standard output: No space left on device\n");
    }
}

}  // namespace

}  // namespace bardolex
