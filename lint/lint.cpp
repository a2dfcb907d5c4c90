/*
 * Runs the checks over one text and turns their findings into a report and an exit status. Both
 * lintPoetFile overloads lead to lintPoetText, which prepares the text, checks it section by
 * section and sorts what was found; resultOf then formats it. Files that are too large or could
 * not be read skip the checks and get a single error through unreadablePoetFile.
 */
#include "lint/lint.h"

#include <utility>

#include "lint/entries.h"
#include "lint/fit.h"
#include "lint/input.h"
#include "lint/prepared.h"
#include "lint/report.h"
#include "lint/structure.h"
#include "lint/verbs.h"
#include "lint/vocabulary.h"

namespace bardolex {

namespace {

LintResult resultOf(std::string_view name, std::vector<Finding> findings,
                    const LintOptions& options) {
    // Holds a pointer to `findings`, so status and report must be made before the list is moved
    // into the result.
    const FileFindings file{name, &findings};
    LintResult result{exitStatus({&file, 1}, options.warningsAsErrors),
                      formatReport({&file, 1}, options.json),
                      {}};
    result.findings = std::move(findings);
    return result;
}

// What the command says of a file too large for the loader, whose reader
// refuses it before reading.
LintResult tooLarge(std::string_view name, const LintOptions& options) {
    return unreadablePoetFile(name, kTooLargeProblem, readFailureMessage(ReadFailure::Read),
                              options);
}

}  // namespace

std::optional<std::vector<Finding>> lintPoetText(std::string text) {
    if (text.size() > kLargestPoetFile) return std::move(tooLarge("", {}).findings);
    // The loader's steps in its order: the raw text, line preparation and
    // type discovery, the keywords, then each section's entries.
    Findings findings;
    // Comes before preparation, which takes the text over and changes it in place.
    checkRawText(text, findings);
    const PreparedFile file(std::move(text));
    if (!file.prepared) return std::nullopt;
    // On false the last finding must be the one that says why, since only that one is kept; an
    // empty list would make `end() - 1` invalid.
    if (!checkIsPoetFile(file, findings)) {
        // One error says it all; whatever else the bytes do is beside it.
        findings.list.erase(findings.list.begin(), findings.list.end() - 1);
        return std::move(findings.list);
    }
    if (file.types.count == 0) {
        fail(findings, file, kWholeFile,
             "the file holds no type name, such as \"/person/\", outside its comments",
             kZeroBytesRefused);
    }
    const Structure structure = checkStructure(file, findings);
    Vocabulary vocabulary;
    checkExclamations(file, structure, findings);
    checkNouns(file, structure, vocabulary, findings);
    checkVerbs(file, structure, vocabulary, findings);
    checkQualities(file, structure, vocabulary, findings);
    checkOutsideLines(file, structure, findings);
    // `failed` is read here, after the section checks, so an error in any of them, or a file
    // without types, turns the fit checks off.
    checkVocabulary(file, vocabulary, !findings.failed, findings);
    // Sorting moves findings away from the positions that `Findings::Kind::last` records, so
    // nothing may be kept after it.
    sortFindings(findings.list);
    return std::move(findings.list);
}

LintResult lintPoetFile(std::string_view name, std::string_view bytes, const LintOptions& options) {
    // Tested before the copy below, so that an oversized text is not duplicated just to be
    // refused.
    if (bytes.size() > kLargestPoetFile) return tooLarge(name, options);
    // The temporary string selects the overload that takes the bytes over; passing the view would
    // call this one again.
    return lintPoetFile(name, std::string(bytes), options);
}

LintResult lintPoetFile(std::string_view name, std::string&& bytes, const LintOptions& options) {
    if (bytes.size() > kLargestPoetFile) return tooLarge(name, options);
    std::optional<std::vector<Finding>> findings = lintPoetText(std::move(bytes));
    if (!findings.has_value()) return LintResult{2, "", {}, true};
    return resultOf(name, std::move(*findings), options);
}

LintResult unreadablePoetFile(std::string_view name, std::string problem, std::string_view bardolex,
                              const LintOptions& options) {
    if (!bardolex.empty()) problem += bardolexSays(bardolex);
    std::vector<Finding> findings;
    findings.push_back(makeFinding(0, Severity::Error, std::move(problem)));
    findings.back().bardolex = bardolex;
    return resultOf(name, std::move(findings), options);
}

}  // namespace bardolex
