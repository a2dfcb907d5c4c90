/*
 * Builds the poet files and expected outputs that the lint tests run on. One clean vocabulary is
 * the base, and the edit functions return changed copies of it, which file() or plain() turn into
 * bytes and output() pairs with the report. lintFixtures() gathers the clean case and the rows of
 * the error and warning fixtures into one list, built on first use and kept to the end of the
 * program.
 */
#include "lint/fixtures.h"

#include <algorithm>
#include <filesystem>

namespace bardolex {

namespace fixture {

namespace {

// Lines 1 to 4 of every fixture.
const std::string kPreamble = "; a poet file\r\n\r\n;\r\n \t\r\n";
constexpr int kFirstLine = 5;

std::ptrdiff_t at(int line) { return static_cast<std::ptrdiff_t>(line - kFirstLine); }

}  // namespace

const Lines& clean() {
    static const Lines lines = {
        "&EXCLAMATIONS",          //  5
        "O",                      //  6
        "&ENDEXCLAMATIONS",       //  7
        "&NOUNS",                 //  8
        "the king(he) /person/",  //  9
        "the rose(it) /thing/",   // 10
        "&ENDNOUNS",              // 11
        "&VERBS",                 // 12
        "/person/thing/",         // 13
        "*sub loves *obj",        // 14
        "&ENDVERBS",              // 15
        "&QUALITIES",             // 16
        "/person/",               // 17
        "heart(it) /thing/",      // 18
        "&ENDQUALITIES",          // 19
    };
    return lines;
}

// The list is taken by value, so an edit changes its own copy and the shared one in clean() stays
// as it is.
Lines replaced(int line, const std::string& text, Lines lines) {
    lines[static_cast<std::size_t>(at(line))] = text;
    return lines;
}

Lines inserted(int line, std::initializer_list<std::string> texts, Lines lines) {
    lines.insert(lines.begin() + at(line), texts);
    return lines;
}

Lines removed(int line, Lines lines) {
    lines.erase(lines.begin() + at(line));
    return lines;
}

std::string file(const Lines& lines) { return kPreamble + plain(lines); }

std::string plain(const Lines& lines) {
    std::string text;
    for (const std::string& line : lines) text += line + "\r\n";
    return text;
}

std::string output(std::initializer_list<std::string> findings, const std::string& summary) {
    std::string text;
    // The text given starts with ":" and a line number, or with ": " for a finding about the whole
    // file, so it joins the file name without a blank.
    for (const std::string& finding : findings) text += "poet.txt" + finding + "\n";
    return text + summary + "\n";
}

}  // namespace fixture

const std::vector<LintFixture>& lintFixtures() {
    static const std::vector<LintFixture> fixtures = [] {
        std::vector<LintFixture> all = {{"a clean vocabulary", fixture::file(fixture::clean()),
                                         fixture::output({}, "0 errors, 0 warnings"), 0}};
        for (auto part : {fixture::errorFixtures, fixture::warningFixtures}) {
            // The rows are held in a variable because begin() and end() must belong to one vector;
            // two calls of part() would make two.
            std::vector<LintFixture> rows = part();
            all.insert(all.end(), rows.begin(), rows.end());
        }
        return all;
    }();
    return fixtures;
}

std::vector<std::string> bundledVocabularies() {
    const std::filesystem::path source = BARDOLEX_SOURCE_DIR;
    std::vector<std::string> paths = {(source / "poet.txt").string()};
    std::vector<std::string> examples;
    for (const auto& entry : std::filesystem::directory_iterator(source / "examples")) {
        if (entry.path().extension() == ".txt") examples.push_back(entry.path().string());
    }
    // A directory is listed in no fixed order, so the sort keeps runs alike. poet.txt stays in
    // front, as it is added apart from the examples.
    std::sort(examples.begin(), examples.end());
    paths.insert(paths.end(), examples.begin(), examples.end());
    return paths;
}

}  // namespace bardolex
