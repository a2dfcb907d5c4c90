// bardolex-lint FILE...: checks poet files and writes every problem found,
// one line each, then a summary. Exit status 0 when clean, 1 when there are
// warnings only, 2 when there are errors or a file cannot be read.
#include <cstdio>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "lint/finding.h"
#include "lint/lint.h"
#include "lint/read.h"

using namespace bardolex;

namespace {

constexpr const char* kUsage =
    "usage: bardolex-lint FILE...\n"
    "Checks bardolex poet files: every error that stops bardolex from loading one\n"
    "and every warning about a problem that it accepts silently, each as\n"
    "FILE:LINE: error: ... or FILE:LINE: warning: ..., then a summary.\n"
    "Exit status: 0 clean, 1 warnings only, 2 errors or a file not read.\n";

void write(const std::string& text) { std::fwrite(text.data(), 1, text.size(), stdout); }

}  // namespace

int main(int argc, char** argv) {
    if (argc == 2 && std::strcmp(argv[1], "--help") == 0) {
        std::fputs(kUsage, stdout);
        return 0;
    }
    if (argc < 2) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    std::int64_t errors = 0;
    std::int64_t warnings = 0;
    for (int i = 1; i < argc; ++i) {
        FileRead file = readWholeFile(argv[i]);
        std::vector<Finding> findings;
        if (file.read) {
            findings = lintPoetText(std::move(file.text));
        } else {
            findings.push_back(Finding{0, Severity::Error, file.problem});
        }
        for (const Finding& finding : findings) {
            write(formatFinding(argv[i], finding));
            ++(finding.severity == Severity::Error ? errors : warnings);
        }
    }
    write(formatSummary(errors, warnings));
    return errors > 0 ? 2 : warnings > 0 ? 1 : 0;
}
