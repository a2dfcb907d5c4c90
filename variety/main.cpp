// bardolex-lint [options] FILE...: checks poet files and writes every
// problem found, one line each, then a summary, and with --stats the variety
// of each file's poems. Exit status 0 when clean, 1 when there are warnings
// only, 2 when there are errors or a file cannot be read.
#include <cstdint>
#include <cstdio>
#include <new>
#include <string>
#include <utility>
#include <vector>

#include "lint/command_line.h"
#include "lint/input.h"
#include "lint/lint.h"
#include "lint/report.h"
#include "variety/lint_stats.h"

namespace bardolex {

namespace {

void write(const std::string& text, std::FILE* stream = stdout) {
    std::fwrite(text.data(), 1, text.size(), stream);
}

// Standard input is reported as "<stdin>", as compilers do.
std::string nameOf(const std::string& file) { return file == "-" ? "<stdin>" : file; }

LintResult lintOne(const std::string& file, const LintOptions& options, std::uint32_t samples,
                   std::vector<FileVariety>& varieties) {
    LintInput input = file == "-" ? readStreamInput(stdin) : readPoetInput(file.c_str());
    if (input.outOfMemory) return LintResult{2, "", {}, true};
    // Lint takes the bytes over, unless the sample needs them after it.
    LintResult result =
        !input.read   ? unreadablePoetFile(nameOf(file), input.problem, input.bardolex, options)
        : samples > 0 ? lintPoetFile(nameOf(file), std::string_view(input.bytes), options)
                      : lintPoetFile(nameOf(file), std::move(input.bytes), options);
    if (samples > 0 && !result.outOfMemory) {
        varieties.push_back(input.read
                                ? measureFile(nameOf(file), input.bytes, result.findings, samples)
                                : unmeasured(nameOf(file)));
        result.outOfMemory = varieties.back().outOfMemory;
    }
    return result;
}

// The report with each file's variety: after the summary, or in the document.
std::string withVariety(std::string report, const std::vector<FileVariety>& varieties, bool json) {
    if (varieties.empty()) return report;
    if (json) return withStats(std::move(report), varieties);
    for (const FileVariety& variety : varieties) report += variety.text;
    return report;
}

// Out of memory, a file's check is not whole: no report at all, and what
// bardolex says when its memory runs out.
int outOfMemory(const std::string& file) {
    write("bardolex-lint: " + nameOf(file) + ": out of memory (bardolex: \"Ran out of memory\")\n",
          stderr);
    return 2;
}

int lintFiles(const LintCommand& command) {
    std::vector<LintResult> results;
    std::vector<FileVariety> varieties;
    for (const std::string& file : command.files) {
        try {
            results.push_back(lintOne(file, command.options, command.statsSamples, varieties));
        } catch (const std::bad_alloc&) {
            return outOfMemory(file);
        }
        if (results.back().outOfMemory) return outOfMemory(file);
    }
    if (results.size() == 1) {
        write(withVariety(results.front().report, varieties, command.options.json));
        return results.front().status;
    }
    // Several files share one summary, or one JSON document.
    std::vector<std::string> names;
    std::vector<FileFindings> files;
    for (const std::string& file : command.files) names.push_back(nameOf(file));
    for (std::size_t i = 0; i < results.size(); ++i) {
        files.push_back(FileFindings{names[i], &results[i].findings});
    }
    write(withVariety(formatReport(files, command.options.json), varieties, command.options.json));
    return exitStatus(files, command.options.warningsAsErrors);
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

    return lintFiles(command);
}

}  // namespace

}  // namespace bardolex

int main(int argc, char** argv) { return bardolex::realMain(argc, argv); }
