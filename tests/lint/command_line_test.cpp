#include "lint/command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace bardolex {

namespace {

TEST(ReadLintCommandTest, OptionsFilesAndWhatWins) {
    struct Row {
        const char* name;
        std::vector<const char*> arguments;  // after the program's name
        LintAction action;
        bool warningsAsErrors;
        bool json;
        std::vector<std::string> files;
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

}  // namespace

}  // namespace bardolex
