/*
 * Checks how findings from several files become one report, as text or as JSON, and one exit
 * status. Each file entry pairs a name with a pointer to its list of findings, so the lists must
 * outlive the calls. Report and status look across all the files given, and findings folded into
 * another still count. The JSON string writer is checked on its own, with bytes that need escaping
 * or replacing.
 */
#include "lint/report.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace bardolex {

namespace {

std::vector<Finding> someFindings() {
    std::vector<Finding> findings;
    findings.push_back(makeFinding(0, Severity::Error, "whole"));
    findings.push_back(makeFinding(4, Severity::Warning, "odd \"x\""));
    addNote(findings.back(), 2, "because");
    return findings;
}

TEST(FormatReportTest, TextTheFindingsOfEachFileThenOneSummary) {
    const std::vector<Finding> findings = someFindings();
    const std::vector<Finding> none;
    // The middle file has no findings and leaves no trace in the text. The other two share one
    // list, so its error and its warning are each counted twice.
    const FileFindings files[] = {{"a.txt", &findings}, {"b.txt", &none}, {"c.txt", &findings}};
    EXPECT_EQ(formatReport(files, false),
              "a.txt: error: whole\n"
              "a.txt:4: warning: odd \"x\"\n"
              "a.txt:2: note: because\n"
              "c.txt: error: whole\n"
              "c.txt:4: warning: odd \"x\"\n"
              "c.txt:2: note: because\n"
              "2 errors, 2 warnings\n");
}

TEST(FormatReportTest, JsonOneDocumentOneFindingALine) {
    const std::vector<Finding> findings = someFindings();
    const std::vector<Finding> none;
    const FileFindings files[] = {{"a.txt", &findings}, {"b.txt", &none}};
    EXPECT_EQ(formatReport(files, true),
              "{\"findings\": [\n"
              "  {\"file\": \"a.txt\", \"line\": 0, \"severity\": \"error\", \"message\": "
              "\"whole\", \"notes\": []},\n"
              "  {\"file\": \"a.txt\", \"line\": 4, \"severity\": \"warning\", \"message\": "
              "\"odd \\\"x\\\"\", \"notes\": [{\"line\": 2, \"message\": \"because\"}]}\n"
              "], \"errors\": 1, \"warnings\": 1}\n");
    // A view of one element, starting at the second file; with no findings the list closes on the
    // same line.
    EXPECT_EQ(formatReport({&files[1], 1}, true),
              "{\"findings\": [], \"errors\": 0, \"warnings\": 0}\n");
}

// Findings counted under another count in the summary as in the status.
TEST(FormatReportTest, CountedFindingsCountInTheSummary) {
    std::vector<Finding> findings;
    findings.push_back(makeFinding(3, Severity::Warning, "w"));
    for (int line = 4; line < 9; ++line) {
        countMore(findings.back(), makeFinding(line, Severity::Warning, "w"));
    }
    const FileFindings files[] = {{"a.txt", &findings}};
    EXPECT_EQ(formatReport(files, false),
              "a.txt:3: warning: w\n"
              "a.txt:4: note: and 5 more lines like this one, from line 4 to line 8\n"
              "0 errors, 6 warnings\n");
    EXPECT_EQ(formatReport(files, true),
              "{\"findings\": [\n"
              "  {\"file\": \"a.txt\", \"line\": 3, \"severity\": \"warning\", \"message\": "
              "\"w\", \"notes\": [{\"line\": 4, \"message\": \"and 5 more lines like this one, "
              "from line 4 to line 8\"}]}\n"
              "], \"errors\": 0, \"warnings\": 6}\n");
    EXPECT_EQ(exitStatus(files, true), 2);
}

// The status is 0 without findings, 1 with warnings alone and 2 with an error. The second argument
// raises warnings to 2 but leaves a run without findings at 0.
TEST(ExitStatusTest, ErrorsWarningsAndWarningsAsErrors) {
    std::vector<Finding> warning;
    warning.push_back(makeFinding(1, Severity::Warning, "w"));
    std::vector<Finding> error;
    error.push_back(makeFinding(1, Severity::Error, "e"));
    const std::vector<Finding> none;
    const FileFindings clean[] = {{"a", &none}};
    const FileFindings warned[] = {{"a", &none}, {"b", &warning}};
    // The error comes in the second file, after a warning in the first, so the worst finding has
    // to decide and not the first.
    const FileFindings failed[] = {{"a", &warning}, {"b", &error}};
    EXPECT_EQ(exitStatus(clean, false), 0);
    EXPECT_EQ(exitStatus(clean, true), 0);
    EXPECT_EQ(exitStatus(warned, false), 1);
    EXPECT_EQ(exitStatus(warned, true), 2);
    EXPECT_EQ(exitStatus(failed, false), 2);
}

TEST(JsonStringTest, ValidWhateverTheBytes) {
    struct Row {
        const char* name;
        std::string text;
        std::string json;
    };
    // Control bytes are written as four hex digits, tab and newline included, without the short
    // escapes. A lone E9 begins a UTF-8 sequence that never continues, so it becomes the
    // replacement character.
    const Row rows[] = {
        {"plain", "poet.txt", "\"poet.txt\""},
        {"quotes and backslashes", "a\"b\\c", "\"a\\\"b\\\\c\""},
        {"control bytes", std::string("t\tn\n\0", 5), "\"t\\u0009n\\u000A\\u0000\""},
        {"UTF-8 passes", "caf\xC3\xA9", "\"caf\xC3\xA9\""},
        {"bytes that are no UTF-8", "caf\xE9", "\"caf\\uFFFD\""},
    };
    for (const Row& row : rows) EXPECT_EQ(jsonString(row.text), row.json) << row.name;
}

}  // namespace

}  // namespace bardolex
