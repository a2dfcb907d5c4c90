/*
 * Reads the arguments into one LintCommand in a single pass from left to right, and holds the
 * usage text. A later option overwrites an earlier one, while of several problems the first is
 * kept. The choice between linting and showing the usage waits until the whole line is read, so a
 * --help that follows a mistake still wins.
 */
#include "lint/command_line.h"

#include <charconv>
#include <string_view>

namespace bardolex {

const char* const kLintUsage =
    "usage: bardolex-lint [-Werror] [--format=json] [--stats[=N]] FILE...\n"
    "Checks bardolex poet files: every error that stops bardolex from loading one\n"
    "and every warning about a problem that it accepts silently, each as\n"
    "FILE:LINE: error: ... or FILE:LINE: warning: ..., then a summary.\n"
    "A FILE of \"-\" is standard input.\n"
    "\n"
    "  -Werror        warnings count as errors for the exit status\n"
    "  --format=json  write one JSON document of every finding instead\n"
    "  --stats[=N]    also compose N poems (10000) from each file that loads and\n"
    "                 report their variety: distinct lines and poems, the entries\n"
    "                 that never appeared and why, the lines a poem repeats\n"
    "  --help         show this text\n"
    "  --version      show the version\n"
    "\n"
    "Exit status: 0 clean, 1 warnings only, 2 errors or a file not read.\n";

namespace {

// The N of --stats=N, or 0 when it is no number of poems.
std::uint32_t samplesOf(std::string_view digits) {
    // Stays 0 when from_chars fails, as it does for "" and "-1", and for "4294967296", which
    // overflows 32 bits. An explicit "0" gives 0 as well, so the caller needs one test for all of
    // them.
    std::uint32_t samples = 0;
    const auto [end, error] =
        std::from_chars(digits.data(), digits.data() + digits.size(), samples);
    // The end check refuses trailing characters: "12x" parses as 12 but stops at the "x", so the
    // result is 0.
    return error == std::errc() && end == digits.data() + digits.size() ? samples : 0;
}

}  // namespace

LintCommand readLintCommand(int argc, const char* const* argv) {
    LintCommand command{LintAction::Lint, {}, {}, ""};
    bool options = true;
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        // Files and options may be mixed: "a.txt -Werror" gives both. An empty argument does not
        // begin with "-", so it counts as a file name.
        if (!options || argument == "-" || !argument.starts_with('-')) {
            command.files.emplace_back(argument);
        } else if (argument == "--") {
            options = false;
        } else if (argument == "--help") {
            return LintCommand{LintAction::Help, {}, {}, ""};
        } else if (argument == "--version") {
            return LintCommand{LintAction::Version, {}, {}, ""};
        } else if (argument == "-Werror") {
            command.options.warningsAsErrors = true;
        } else if (argument == "--format=json") {
            command.options.json = true;
        } else if (argument == "--format=text") {
            command.options.json = false;
        } else if (argument == "--stats") {
            command.statsSamples = 10000;
        } else if (argument.starts_with("--stats=")) {
            command.statsSamples = samplesOf(argument.substr(8));
            // A later good value does not clear the problem: "--stats=0 --stats=5" sets 5 samples
            // but still ends in Usage.
            if (command.statsSamples == 0 && command.problem.empty()) {
                command.problem = "--stats=N needs a number of poems from 1 to 4294967295, not \"" +
                                  std::string(argument.substr(8)) + "\"";
            }
        } else if (command.problem.empty()) {
            command.problem = "unknown option \"" + std::string(argument) + "\"";
        }
    }
    // Help and version win over a wrong option, which wins over no file.
    if (!command.problem.empty() || command.files.empty()) command.action = LintAction::Usage;
    return command;
}

}  // namespace bardolex
