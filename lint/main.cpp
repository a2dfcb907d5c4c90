// bardolex-lint [options] FILE...: checks poet files and writes every
// problem found, one line each, then a summary. Exit status 0 when clean, 1
// when there are warnings only, 2 when there are errors or a file cannot be
// read.
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "lint/command_line.h"
#include "lint/input.h"
#include "lint/lint.h"
#include "lint/report.h"

namespace bardolex {

namespace {

void write(const std::string& text, std::FILE* stream = stdout) {
    std::fwrite(text.data(), 1, text.size(), stream);
}

// Standard input is reported as "<stdin>", as compilers do.
std::string nameOf(const std::string& file) { return file == "-" ? "<stdin>" : file; }

LintResult lintOne(const std::string& file, const LintOptions& options) {
    LintInput input = file == "-" ? readStreamInput(stdin) : readPoetInput(file.c_str());
    return input.read ? lintPoetFile(nameOf(file), std::move(input.bytes), options)
                      : unreadablePoetFile(nameOf(file), input.problem, input.bardolex, options);
}

int realMain(int argc, char** argv) {
    const LintCommand command = readLintCommand(argc, argv);
    switch (command.action) {
        case LintAction::Help:
            write(kLintUsage);
            return 0;
        case LintAction::Version:
            write("bardolex-lint " BARDOLEX_VERSION "\n");
            return 0;
        case LintAction::Usage:
            if (!command.problem.empty()) write("bardolex-lint: " + command.problem + "\n", stderr);
            write(kLintUsage, stderr);
            return 2;
        case LintAction::Lint:
            break;
    }

    std::vector<LintResult> results;
    for (const std::string& file : command.files) results.push_back(lintOne(file, command.options));
    if (results.size() == 1) {
        write(results.front().report);
        return results.front().status;
    }
    // Several files share one summary, or one JSON document.
    std::vector<std::string> names;
    std::vector<FileFindings> files;
    for (const std::string& file : command.files) names.push_back(nameOf(file));
    for (std::size_t i = 0; i < results.size(); ++i) {
        files.push_back(FileFindings{names[i], &results[i].findings});
    }
    write(formatReport(files, command.options.json));
    return exitStatus(files, command.options.warningsAsErrors);
}

}  // namespace

}  // namespace bardolex

int main(int argc, char** argv) { return bardolex::realMain(argc, argv); }
