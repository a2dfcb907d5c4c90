/*
 * Hands readLintCommand word lists laid out like the arguments of a main function and compares the
 * command it returns with a table. One test covers the action, the options, the files and the told
 * problem, the other the number of poems to sample. The checks are EXPECTs that print the row's
 * name, so one wrong row does not hide those after it.
 */
#include "lint/command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace bardolex {

namespace {

// Help and version leave neither files nor a problem behind: the "a" before --version and the "-x"
// before --help are both gone from the result. Of several wrong options the first is told, so "-x"
// hides "--format=xml", while the file named beside them stays in the command.
TEST(ReadLintCommandTest, OptionsFilesAndWhatWins) {
    struct Row {
        const char* name;
        std::vector<const char*> arguments;  // after the program's name
        LintAction action;
        bool warningsAsErrors;
        bool json;
        std::vector<std::string> files;
        // Empty under LintAction::Usage too when no file was named, so the action, not this text,
        // tells whether there is anything to lint.
        std::string problem;
    };
    const Row rows[] = {
        {"files only", {"a.txt", "b.txt"}, LintAction::Lint, false, false, {"a.txt", "b.txt"}, ""},
        {"options anywhere",
         {"a.txt", "-Werror", "--format=json"},
         LintAction::Lint,
         true,
         true,
         {"a.txt"},
         ""},
        {"the last format counts",
         {"--format=json", "--format=text", "a"},
         LintAction::Lint,
         false,
         false,
         {"a"},
         ""},
        {"a dash is standard input", {"-"}, LintAction::Lint, false, false, {"-"}, ""},
        {"after -- every word is a file",
         {"--", "-Werror", "--help"},
         LintAction::Lint,
         false,
         false,
         {"-Werror", "--help"},
         ""},
        {"no file", {"-Werror"}, LintAction::Usage, true, false, {}, ""},
        {"nothing at all", {}, LintAction::Usage, false, false, {}, ""},
        {"an unknown option, the first named",
         {"-x", "a", "--format=xml"},
         LintAction::Usage,
         false,
         false,
         {"a"},
         "unknown option \"-x\""},
        {"help wins over a wrong option", {"-x", "--help"}, LintAction::Help, false, false, {}, ""},
        {"version", {"a", "--version"}, LintAction::Version, false, false, {}, ""},
    };
    for (const Row& row : rows) {
        // The first word stands for the program's name and must not turn up among the files. No
        // null pointer follows the last word, as one would in main, so the count has to bound the
        // reading.
        std::vector<const char*> argv = {"bardolex-lint"};
        argv.insert(argv.end(), row.arguments.begin(), row.arguments.end());
        const LintCommand command = readLintCommand(static_cast<int>(argv.size()), argv.data());
        EXPECT_EQ(command.action, row.action) << row.name;
        EXPECT_EQ(command.options.warningsAsErrors, row.warningsAsErrors) << row.name;
        EXPECT_EQ(command.options.json, row.json) << row.name;
        EXPECT_EQ(command.files, row.files) << row.name;
        EXPECT_EQ(command.problem, row.problem) << row.name;
    }
}

// The number must be at least 1 and fit 32 bits: 4294967295 is taken, 4294967296 is refused rather
// than wrapped round to 0. A refused number leaves 0 samples, and its problem stands before a
// later one, as "5x" does before "-x".
TEST(ReadLintCommandTest, HowManyPoemsStatsSamples) {
    struct Row {
        std::vector<const char*> arguments;
        std::uint32_t samples;  // 0: none
        std::string problem;
    };
    const Row rows[] = {
        {{"a"}, 0, ""},
        {{"--stats", "a"}, 10000, ""},
        {{"a", "--stats=1"}, 1, ""},
        {{"--stats=4294967295", "a"}, 4294967295u, ""},
        {{"--stats=7", "--stats", "a"}, 10000, ""},  // the last one counts
        {{"--stats=0", "a"},
         0,
         "--stats=N needs a number of poems from 1 to 4294967295, not \"0\""},
        {{"--stats=4294967296", "a"},
         0,
         "--stats=N needs a number of poems from 1 to 4294967295, not \"4294967296\""},
        {{"--stats=", "a"}, 0, "--stats=N needs a number of poems from 1 to 4294967295, not \"\""},
        {{"--stats=5x", "-x", "a"},
         0,
         "--stats=N needs a number of poems from 1 to 4294967295, not \"5x\""},
        {{"--statistics", "a"}, 0, "unknown option \"--statistics\""},
        {{"--", "--stats", "a"}, 0, ""},  // a file named so
    };
    for (const Row& row : rows) {
        std::vector<const char*> argv = {"bardolex-lint"};
        argv.insert(argv.end(), row.arguments.begin(), row.arguments.end());
        const LintCommand command = readLintCommand(static_cast<int>(argv.size()), argv.data());
        // Needs at least one argument in every row.
        const std::string name = row.arguments.front();
        EXPECT_EQ(command.statsSamples, row.samples) << name;
        EXPECT_EQ(command.problem, row.problem) << name;
        // Every row names a file, so a problem is the only way to Usage here.
        EXPECT_EQ(command.action, row.problem.empty() ? LintAction::Lint : LintAction::Usage)
            << name;
    }
}

}  // namespace

}  // namespace bardolex
