// bardolex-lint as a user meets it: the built command run on small poet
// files, one for each finding, its exact standard output and exit status;
// its conventions (options, standard input, files it cannot read); the
// entry that the libraries call, which must say what the command says; and
// the messages of bardolex it quotes, which must be what bardolex prints.
#include "lint/lint.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "lint/fixtures.h"
#include "lint/input.h"
#include "support/capture.h"
#include "support/program.h"

namespace bardolex {

namespace {

// The command runs inside `dir`, so tests can pass bare names, and its report shows "poet.txt" and
// not a temporary path.
ProgramResult lint(const std::vector<std::string>& arguments, const TempDir& dir) {
    return runProgram(BARDOLEX_LINT_BINARY, arguments, dir.path(), 10);
}

// The command with standard input read from the file `input` of `dir`.
ProgramResult lintWithInput(const std::vector<std::string>& arguments, const TempDir& dir,
                            const std::string& input) {
    // The shell takes the word after the script as $0, here the command, and the rest as "$@", so
    // the arguments arrive whole whatever they contain. exec puts the command in the shell's
    // place, so the status is its own. The name in `input` becomes part of the script without
    // quotes and must therefore be plain, without blanks or characters special to the shell.
    std::vector<std::string> all = {"-c", "exec \"$0\" \"$@\" < " + input, BARDOLEX_LINT_BINARY};
    all.insert(all.end(), arguments.begin(), arguments.end());
    return runProgram("/bin/sh", all, dir.path(), 10);
}

// The reference stays valid after the return because the list of fixtures lives to the end of the
// program. A name that matches no fixture throws, so renaming a fixture fails the tests that use
// it instead of passing them over.
const LintFixture& fixtureNamed(const std::string& name) {
    for (const LintFixture& row : lintFixtures()) {
        if (row.name == name) return row;
    }
    throw std::runtime_error("no fixture " + name);
}

TEST(LintTest, EachFindingWithItsLine) {
    for (const LintFixture& row : lintFixtures()) {
        SCOPED_TRACE(row.name);
        TempDir dir;
        dir.write("poet.txt", row.file);
        const ProgramResult result = lint({"poet.txt"}, dir);
        EXPECT_EQ(result.output, row.output);
        EXPECT_EQ(result.status, row.status);
        EXPECT_EQ(result.errors, "");
    }
}

TEST(LintTest, SeveralFilesShareOneSummary) {
    TempDir dir;
    dir.write("good.txt", lintFixtures().front().file);
    dir.write("odd.txt", fixtureNamed("a type tag written twice").file);
    // Files are reported in the order they are named. good.txt has no findings and so does not
    // show up, and the two that cannot be read count as errors but do not keep odd.txt from being
    // checked. The status is that of the worst finding, 2, although the last file has just a
    // warning.
    const ProgramResult result = lint({"good.txt", "missing.txt", ".", "odd.txt"}, dir);
    EXPECT_EQ(result.output,
              "missing.txt: error: cannot open the file: No such file or directory (bardolex: "
              "\"Unable to open poet file\")\n"
              ".: error: cannot read the file: it is a directory (bardolex: \"Trouble reading "
              "poet file\")\n"
              "odd.txt:10: warning: the type tag \"/thing/\" is written more than once on this "
              "line; it counts once\n"
              "2 errors, 1 warning\n");
    EXPECT_EQ(result.status, 2);
}

TEST(LintTest, ANamedPipeIsRefusedAtOnce) {
    TempDir dir;
    // As no process writes to the pipe, a command that simply opened it would hang instead of
    // giving its error.
    ASSERT_EQ(mkfifo((dir.path() / "p").c_str(), 0600), 0);
    const ProgramResult result = lint({"p"}, dir);
    EXPECT_EQ(result.output,
              "p: error: cannot read the file: it is a named pipe, which cannot be read as a file "
              "of known size (bardolex: \"Trouble reading poet file\")\n"
              "1 error, 0 warnings\n");
    EXPECT_EQ(result.status, 2);
}

TEST(LintTest, ADashReadsStandardInput) {
    TempDir dir;
    const LintFixture& row = fixtureNamed("a type tag written twice");
    dir.write("input.txt", row.file);
    const ProgramResult result = lintWithInput({"-"}, dir, "input.txt");
    EXPECT_EQ(result.output,
              "<stdin>:10: warning: the type tag \"/thing/\" is written more than once on this "
              "line; it counts once\n"
              "0 errors, 1 warning\n");
    EXPECT_EQ(result.status, 1);

    // After "--", a "-" at the front of a name is part of it.
    dir.write("-Werror", row.file);
    // The status tells the two readings apart. Taken as a file, the name gives the one warning of
    // its text and status 1; taken as the option, it would leave no file to check, which is a
    // usage error with status 2.
    EXPECT_EQ(lint({"--", "-Werror"}, dir).status, 1);
}

TEST(LintTest, WarningsAsErrorsChangeTheStatusOnly) {
    TempDir dir;
    const LintFixture& row = fixtureNamed("a type tag written twice");
    dir.write("poet.txt", row.file);
    dir.write("clean.txt", lintFixtures().front().file);
    const ProgramResult result = lint({"-Werror", "poet.txt"}, dir);
    // The report still counts a warning as a warning; the option raises nothing but the exit
    // status, from 1 to 2. The clean file below keeps status 0, and there the option stands after
    // the file name, which is allowed as well.
    EXPECT_EQ(result.output, row.output);
    EXPECT_EQ(result.status, 2);
    EXPECT_EQ(lint({"clean.txt", "-Werror"}, dir).status, 0);
}

TEST(LintTest, OneJsonDocumentOfEveryFinding) {
    TempDir dir;
    dir.write("poet.txt", fixtureNamed("a misspelt type name, with what it breaks as notes").file);
    dir.write("clean.txt", lintFixtures().front().file);
    // The second name holds quotes so that the escaping of file names is tested along with that of
    // messages. The file does not exist, which also puts a finding of each severity into one
    // document.
    const ProgramResult result = lint({"--format=json", "poet.txt", "missing \"a\".txt"}, dir);
    const std::string neverShows =
        " fits no verb, as subject or as object: no verb header names one of its types, so it "
        "never shows in a poem";
    EXPECT_EQ(result.output,
              "{\"findings\": [\n"
              "  {\"file\": \"poet.txt\", \"line\": 13, \"severity\": \"warning\", \"message\": "
              "\"the type name \\\"/thnig/\\\" occurs only once in the file, so it may be "
              "misspelt; the nearest other name is \\\"/thing/\\\"\", \"notes\": ["
              "{\"line\": 13, \"message\": \"no noun or quality carries the object type "
              "\\\"/thnig/\\\", so the template under this verb header can never be used\"}, "
              "{\"line\": 10, \"message\": \"the noun \\\"the rose\\\"" +
                  neverShows +
                  "\"}, "
                  "{\"line\": 18, \"message\": \"the quality \\\"heart\\\"" +
                  neverShows +
                  "\"}, "
                  "{\"line\": 0, \"message\": \"no verb fits any pair of nouns: no verb header "
                  "has a subject type that some noun carries and an object type that some noun "
                  "carries, so no poem can be written (bardolex: \\\"Couldnt find nouns to fit "
                  "any verb\\\")\"}]},\n"
                  "  {\"file\": \"missing \\\"a\\\".txt\", \"line\": 0, \"severity\": \"error\", "
                  "\"message\": \"cannot open the file: No such file or directory (bardolex: "
                  "\\\"Unable to open poet file\\\")\", \"notes\": []}\n"
                  "], \"errors\": 1, \"warnings\": 1}\n");
    EXPECT_EQ(result.status, 2);
    // Without findings the list closes at once, on the same line, and the counts are still given.
    EXPECT_EQ(lint({"--format=json", "clean.txt"}, dir).output,
              "{\"findings\": [], \"errors\": 0, \"warnings\": 0}\n");
}

TEST(LintTest, HelpVersionAndUsage) {
    TempDir dir;
    // Without arguments the usage goes to standard error with status 2. The runs below compare
    // against this text: --help prints the same to standard output with status 0, and an unknown
    // option puts its own line in front of it.
    const ProgramResult bare = lint({}, dir);
    EXPECT_EQ(bare.output, "");
    EXPECT_TRUE(bare.errors.starts_with(
        "usage: bardolex-lint [-Werror] [--format=json] [--stats[=N]] FILE...\n"))
        << bare.errors;
    EXPECT_EQ(bare.status, 2);

    // No poet.txt exists in this directory, so the empty error output and status 0 show that
    // --help is obeyed before any file is opened, even when it comes last.
    const ProgramResult help = lint({"poet.txt", "--help"}, dir);
    EXPECT_EQ(help.output, bare.errors);
    EXPECT_EQ(help.errors, "");
    EXPECT_EQ(help.status, 0);

    const ProgramResult version = lint({"--version"}, dir);
    EXPECT_EQ(version.output, "bardolex-lint " BARDOLEX_VERSION "\n");
    EXPECT_EQ(version.status, 0);

    const ProgramResult wrong = lint({"-x", "poet.txt"}, dir);
    EXPECT_EQ(wrong.output, "");
    EXPECT_EQ(wrong.errors, "bardolex-lint: unknown option \"-x\"\n" + bare.errors);
    EXPECT_EQ(wrong.status, 2);
}

TEST(LintTest, TheBundledVocabulariesAreClean) {
    for (const std::string& path : bundledVocabularies()) {
        SCOPED_TRACE(path);
        TempDir dir;
        // The paths are absolute, so the temporary directory is merely an empty place to run in.
        const ProgramResult result = lint({path}, dir);
        EXPECT_EQ(result.output, "0 errors, 0 warnings\n");
        EXPECT_EQ(result.status, 0);
    }
}

// The entry of the libraries says for one file what the command says.
TEST(LintPoetFileTest, TheReportIsWhatTheCommandPrints) {
    for (const LintFixture& row : lintFixtures()) {
        SCOPED_TRACE(row.name);
        TempDir dir;
        dir.write("poet.txt", row.file);
        // All four combinations of format and -Werror are run for each fixture. The library call
        // gets the bytes directly and the name "poet.txt" just for the report, so it must give the
        // same text as the command that read the file itself.
        for (const bool json : {false, true}) {
            for (const bool warningsAsErrors : {false, true}) {
                std::vector<std::string> arguments = {"poet.txt"};
                if (json) arguments.push_back("--format=json");
                if (warningsAsErrors) arguments.push_back("-Werror");
                const ProgramResult command = lint(arguments, dir);
                const LintResult result =
                    lintPoetFile("poet.txt", row.file, LintOptions{warningsAsErrors, json});
                EXPECT_EQ(result.report, command.output) << json << warningsAsErrors;
                EXPECT_EQ(result.status, command.status) << json << warningsAsErrors;
            }
        }
    }
}

TEST(LintPoetFileTest, FindingsWithTheirLinesAndNotes) {
    const LintResult result = lintPoetFile(
        "x.txt", fixtureNamed("a misspelt type name, with what it breaks as notes").file);
    ASSERT_EQ(result.findings.size(), 1u);
    const Finding& finding = result.findings.front();
    EXPECT_EQ(finding.line, 13);
    EXPECT_EQ(finding.severity, Severity::Warning);
    EXPECT_TRUE(finding.message.starts_with("the type name \"/thnig/\"")) << finding.message;
    EXPECT_EQ(finding.notes.size(), 4u);
    // noteLines runs parallel to notes: entry i is the line of note i. The four are the verb
    // header at 13, the rose at 10, the heart at 18 and the note about the whole file at 0.
    EXPECT_EQ(finding.noteLines, (std::vector<std::int32_t>{13, 10, 18, 0}));
    EXPECT_EQ(result.status, 1);
}

// Each message of bardolex that lint quotes is what the built bardolex
// prints for the file, up to its line feed (or its backspace). bardolex
// stops at its first problem, so of several errors one is printed.
TEST(LintPoetFileTest, QuotedMessagesAreWhatBardolexPrints) {
    int checked = 0;
    for (const LintFixture& row : lintFixtures()) {
        SCOPED_TRACE(row.name);
        std::vector<std::string> quoted;
        // The loop runs over a member of a temporary result, and that binding keeps the whole
        // result alive until the loop ends.
        for (const Finding& finding : lintPoetFile("poet.txt", row.file).findings) {
            if (!finding.bardolex.empty()) quoted.push_back(finding.bardolex);
        }
        if (quoted.empty()) continue;
        TempDir dir;
        dir.write("poet.txt", row.file);
        // The line feed in front lets one search serve for all lines: a message counts when it
        // stands at the start of a line, and the first line of the output now has a line feed
        // before it too.
        const std::string output = "\n" + runBardolex({"poet.txt", "-S1"}, dir.path()).output;
        std::size_t printed = 0;
        for (const std::string& message : quoted) {
            // Adds 1 for a message that was found. The sum must be exactly 1: for the file without
            // any type name lint quotes three messages, of which bardolex prints the one it stops
            // at.
            printed += output.find("\n" + message) != std::string::npos;
        }
        EXPECT_EQ(printed, 1u) << output;
        ++checked;
    }
    // Keeps the test from passing with nothing compared, should the quotes ever come back empty.
    // The 24 error fixtures cannot reach 25 alone, so at least one warning fixture has to quote a
    // message too.
    EXPECT_GE(checked, 25);
}

TEST(LintPoetFileTest, QuotedMessagesOfFilesThatCannotBeRead) {
    TempDir dir;
    ASSERT_EQ(mkfifo((dir.path() / "p").c_str(), 0600), 0);
    for (const char* name : {"missing.txt", ".", "p"}) {
        // readPoetInput runs in the test's own process and needs the full path, while bardolex is
        // started inside `dir` and gets the bare name. The message ends with its line feed, so the
        // comparison below covers the whole first line.
        const std::string message = readPoetInput((dir.path() / name).c_str()).bardolex;
        const LintResult result = unreadablePoetFile(name, "cannot", message);
        ASSERT_EQ(result.findings.size(), 1u) << name;
        EXPECT_EQ(result.findings.front().bardolex, message) << name;
        EXPECT_TRUE(runBardolex({name}, dir.path(), 10).output.starts_with(message)) << name;
    }
}

// Out of memory a check is not whole: no report, status 2 and bardolex's
// line for it, whether the heap refuses the file's block, a tracked block of
// preparation or one of lint's own containers. A sanitizer reserves far more
// address space than the limit allows, so there the test has no meaning.
TEST(LintTest, OutOfMemoryIsAnErrorAndNoReport) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    // GCC announces its sanitizers by these macros and clang by __has_feature. The latter is asked
    // in an #if of its own, because a preprocessor that does not know it could not parse the call
    // even behind a defined() test.
    GTEST_SKIP() << "a sanitizer's own reservations exceed the limit";
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
    GTEST_SKIP() << "a sanitizer's own reservations exceed the limit";
#endif
#endif
    if (std::getenv("BARDOLEX_TEST_LAUNCHER") != nullptr) GTEST_SKIP() << "under a launcher";
    TempDir dir;
    std::string big = sourceFile("poet.txt");
    const std::string stone = "the stone(it) /thing/\n";
    while (big.size() < 150'000'000) big += stone;
    dir.write("big.txt", big);
    // The limits are in units of 1024 bytes. 120000 is about 123 million bytes, less than the 150
    // million of the file, so the block for the file itself is refused. 200000 is about 205
    // million, which has room for the file but leaves some 55 million for everything made from it.
    // A change to the size of the file has to keep it between the two.
    for (const char* limit : {"120000", "200000"}) {
        const ProgramResult result =
            runProgram("/bin/sh",
                       {"-c", std::string("ulimit -v ") + limit + " && exec \"$0\" big.txt",
                        BARDOLEX_LINT_BINARY},
                       dir.path(), 60);
        EXPECT_EQ(result.status, 2) << limit;
        EXPECT_EQ(result.output, "") << limit;
        EXPECT_EQ(result.errors,
                  "bardolex-lint: big.txt: out of memory (bardolex: \"Ran out of memory\")\n")
            << limit;
    }
}

TEST(LintPoetFileTest, ARefusedTrackedBlockIsOutOfMemory) {
    const HeapBalance balance;
    // Each round refuses one tracked block, the first and then the second, and `allocations` lasts
    // for that round alone. The balance is taken before both, so the check at the end also shows
    // that a block obtained before the refusal is given back.
    for (std::int64_t refused = 1; refused <= 2; ++refused) {
        TestAllocations allocations(refused);
        const LintResult result = lintPoetFile("poet.txt", sourceFile("poet.txt"));
        EXPECT_TRUE(result.outOfMemory) << refused;
        EXPECT_EQ(result.status, 2) << refused;
        EXPECT_EQ(result.report, "") << refused;
    }
    EXPECT_TRUE(balance.givenBack());
}

// A clean vocabulary (lines 1 to 15) and then `count` lines made by `line`,
// lines 16 on, or `count` lines made by `line` inserted after line `after`.
std::string repeating(std::size_t count, const std::function<std::string(std::size_t)>& line,
                      int after = 15) {
    fixture::Lines lines = fixture::clean();
    std::vector<std::string> added;
    for (std::size_t i = 0; i < count; ++i) added.push_back(line(i));
    lines.insert(lines.begin() + after, added.begin(), added.end());
    return fixture::plain(lines);
}

std::size_t countOf(const std::string& text, const std::string& part) {
    std::size_t count = 0;
    // The search goes on one byte after the start of the last match, so overlapping matches would
    // count separately.
    for (std::size_t at = text.find(part); at != text.npos; at = text.find(part, at + 1)) ++count;
    return count;
}

// One mistake repeated on many lines is reported for the first hundred and
// counted in a note under the last of them; the summary counts them all.
TEST(LintPoetFileTest, RepeatedFindingsAreCountedPastTheFirstHundred) {
    struct Row {
        const char* name;
        std::string file;
        const char* kind;  // a part of every such finding's message
        std::string countNote;
        std::string summary;
        int status;
    };
    const Row rows[] = {
        {"warnings: 250 lines outside every section",
         repeating(250, [](std::size_t i) { return "stray " + std::to_string(i); }),
         "stands outside every section",
         "poet.txt:116: note: and 150 more lines like this one, from line 116 to line 265\n",
         "0 errors, 250 warnings\n", 1},
        {"errors: 101 noun lines without a gender marker",
         repeating(
             101, [](std::size_t i) { return "the page " + std::to_string(i) + " /thing/"; }, 6),
         "has no gender marker", "poet.txt:107: note: and 1 more line like this one\n",
         "101 errors, 0 warnings\n", 2},
        {"a hundred exactly: no note",
         repeating(100, [](std::size_t i) { return "stray " + std::to_string(i); }),
         "stands outside every section", "", "0 errors, 100 warnings\n", 1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const LintResult text = lintPoetFile("poet.txt", row.file);
        EXPECT_EQ(countOf(text.report, row.kind), 100u);
        EXPECT_EQ(countOf(text.report, "more line"), row.countNote.empty() ? 0u : 1u);
        if (!row.countNote.empty()) {
            EXPECT_NE(text.report.find(row.countNote), std::string::npos) << text.report;
        }
        EXPECT_TRUE(text.report.ends_with(row.summary)) << text.report;
        EXPECT_EQ(text.status, row.status);
        // Bounds what is kept and not just what is printed: the hundred findings of the repeated
        // kind, with room for one other.
        EXPECT_LE(text.findings.size(), 101u);

        const LintResult json = lintPoetFile("poet.txt", row.file, LintOptions{false, true});
        EXPECT_EQ(countOf(json.report, row.kind), 100u);
        if (!row.countNote.empty()) {
            const std::size_t colon = row.countNote.find(": note: ");
            // Takes the expected text line apart to build the JSON from it. "poet.txt:" is 9
            // characters long, so the line number runs from there to the colon, giving "116" in
            // the first row. The message starts after the 8 characters of ": note: " and leaves
            // out the final line feed.
            const std::string line = row.countNote.substr(9, colon - 9);
            const std::string message =
                row.countNote.substr(colon + 8, row.countNote.size() - colon - 9);
            // The closing brackets are part of the search: they end the note, the list of notes
            // and the finding, so the count must be the last note of its finding.
            EXPECT_NE(
                json.report.find("{\"line\": " + line + ", \"message\": \"" + message + "\"}]}"),
                std::string::npos)
                << json.report.substr(json.report.size() - 600);
        }
        // The summary begins with the number of errors, so "101 errors, 0 warnings" gives "101".
        // The JSON must give the full count too, not the hundred that are listed.
        const std::string errors = row.summary.substr(0, row.summary.find(' '));
        EXPECT_NE(json.report.find("\"errors\": " + errors + ","), std::string::npos);
        EXPECT_EQ(json.status, row.status);
    }
}

// Type names written once, each the only type of its noun: the nouns that
// fit no verb are notes under their name's warning, past the hundredth name
// as well, where the names are counted.
TEST(LintPoetFileTest, NotesStayWithTheirFindingPastTheFirstHundred) {
    const LintResult result = lintPoetFile("poet.txt", repeating(
                                                           150,
                                                           [](std::size_t i) {
                                                               return "noun" + std::to_string(i) +
                                                                      "(it) /kind" +
                                                                      std::to_string(i) + "/";
                                                           },
                                                           6));
    std::size_t named = 0;
    for (const Finding& finding : result.findings) {
        const std::size_t at = finding.message.find("\"/kind");
        if (at == std::string::npos) continue;
        ++named;
        // `at` is the quote in front of "/kind", which is 6 characters long with the quote, so the
        // number starts at `at` + 6. The search for the closing slash starts at `at` + 2 to get
        // past the opening one. For "/kind7/" this gives "7", and the note must then name "noun7";
        // the quotes around it keep "noun1" from matching "noun10".
        const std::string number =
            finding.message.substr(at + 6, finding.message.find('/', at + 2) - at - 6);
        ASSERT_GE(finding.notes.size(), 1u) << finding.message;
        EXPECT_NE(finding.notes.front().find("\"noun" + number + "\""), std::string::npos)
            << finding.message << " / " << finding.notes.front();
    }
    EXPECT_EQ(named, 100u);
    EXPECT_NE(result.report.find("and 50 more lines like this one"), std::string::npos);
    EXPECT_TRUE(result.report.ends_with("0 errors, 150 warnings\n")) << result.report;
}

// The command's report on many repeated mistakes stays a few kilobytes.
TEST(LintTest, ManyRepeatedFindingsAreAShortReport) {
    TempDir dir;
    dir.write("poet.txt", repeating(200'000, [](std::size_t i) {
                  return "the stray line " + std::to_string(i) + "(it) /person/";
              }));
    for (const char* format : {"--format=text", "--format=json"}) {
        const ProgramResult result = lint({format, "poet.txt"}, dir);
        // 200,000 separate findings would take millions of bytes, so this bound fails as soon as
        // the limit of a hundred stops working in either format.
        EXPECT_LT(result.output.size(), 40'000u) << format;
        EXPECT_NE(result.output.find("and 199,900 more lines like this one, from line 116 to "
                                     "line 200015"),
                  std::string::npos)
            << format;
        EXPECT_EQ(result.status, 1) << format;
    }
}

TEST(LintPoetTextTest, GivesBackEveryBlock) {
    const HeapBalance balance;
    for (const LintFixture& row : lintFixtures()) {
        // The result is not kept, so it is destroyed at the end of this statement, before the
        // balance is asked. Asking after each fixture names the one that holds on to a block.
        lintPoetText(row.file);
        EXPECT_TRUE(balance.givenBack()) << row.name;
    }
}

}  // namespace

}  // namespace bardolex
