// Where bardolex-poem finds a vocabulary: the current folder, each folder
// of BARDOLEX_PATH, then the installed data folder and its examples, NAME
// before NAME.txt in each; what --list shows of them; and what a name not
// found gets.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "poem/poem_program.h"

namespace bardolex {

namespace {

namespace fs = std::filesystem;

// A vocabulary whose one poem of one line says which file it came from.
std::string vocabulary(const std::string& noun, const std::string& comment = "") {
    // With one noun, and a verb that takes its type on both sides, each poem has to name that
    // noun. The comment goes before the first section, where --list looks for a description.
    return comment + "&EXCLAMATIONS\nO\n&ENDEXCLAMATIONS\n&NOUNS\n" + noun +
           "(he) /a/\n&ENDNOUNS\n&VERBS\n/a/a/\n*sub is *obj\n&ENDVERBS\n&QUALITIES\n"
           "&ENDQUALITIES\n";
}

// Gives each test three empty folders, one to run in and two for the search path, plus an
// installation whose sea.txt, city.txt and poet.txt are the last to be found.
class PoemSearchTest : public testing::Test {
  protected:
    void SetUp() override {
        fs::create_directories(here());
        fs::create_directories(first());
        fs::create_directories(second());
    }
    fs::path here() const { return dir.path() / "here"; }
    fs::path first() const { return dir.path() / "first"; }
    fs::path second() const { return dir.path() / "second"; }
    // The doubled colon leaves an empty entry between the two folders. It must add no folder to
    // the search: the expected messages and listings below go straight from the first to the
    // second.
    std::string searchPath() const { return first().string() + "::" + second().string(); }

    static void write(const fs::path& file, const std::string& bytes) {
        std::ofstream(file, std::ios::binary) << bytes;
    }

    // The path of the vocabulary that NAME finds, from the JSON document.
    std::string found(const std::string& name) {
        // A count of 0 still loads the vocabulary and names it in the document, without composing
        // anything. If the run fails, its empty output makes the parser throw and the test ends
        // there.
        const ProgramResult run =
            runPoem({name, "-n0", "-fjson"}, here(), searchPath(), installation);
        EXPECT_EQ(run.status, 0) << run.errors;
        return nlohmann::json::parse(run.output)["vocabulary"];
    }

    TempDir dir;
    // Each test gets its own copy because files are added to and removed from it, which the shared
    // installation must not suffer.
    Installation installation;  // the tests change its data folder
};

TEST_F(PoemSearchTest, ANameIsLookedUpFolderByFolder) {
    const fs::path data = installation.data();
    write(here() / "sea.txt", vocabulary("here"));
    write(first() / "sea.txt", vocabulary("first"));
    write(second() / "sea.txt", vocabulary("second"));
    // The bare name is tried before the one with .txt, so this folder comes up first and has to be
    // passed over for sea.txt.
    fs::create_directories(here() / "sea");  // a folder is no vocabulary
    EXPECT_EQ(found("sea"), "sea.txt");
    EXPECT_EQ(found("sea.txt"), "sea.txt");
    // From here the best match is taken away step by step, so each check shows which folder comes
    // next. Matches in the current folder are named without a path, the others with the full path
    // of their folder.
    fs::remove(here() / "sea.txt");
    EXPECT_EQ(found("sea"), (first() / "sea.txt").string());
    // Now both spellings exist in one folder, and the one without .txt must win.
    write(first() / "sea", vocabulary("first, without .txt"));
    EXPECT_EQ(found("sea"), (first() / "sea").string());
    fs::remove(first() / "sea");
    fs::remove(first() / "sea.txt");
    EXPECT_EQ(found("sea"), (second() / "sea.txt").string());
    fs::remove(second() / "sea.txt");
    EXPECT_EQ(found("sea"), (data / "examples" / "sea.txt").string());
    // The examples folder still holds its own sea.txt, so this shows that the data folder is
    // searched before it.
    write(data / "sea.txt", vocabulary("data"));
    EXPECT_EQ(found("sea"), (data / "sea.txt").string());

    // What it found is what it writes from.
    const ProgramResult run = runPoem({"sea", "-s1", "-l3"}, here(), searchPath(), installation);
    // found checks just the reported path; this compares the poem itself, with the default width
    // of 60.
    EXPECT_EQ(run.output, classicPoem((data / "sea.txt").string(), 1, 3, 60, here()));
}

TEST_F(PoemSearchTest, APathOrStandardInputIsNotLookedUp) {
    // The installation has a sea.txt that the plain name would find, so failing here proves that a
    // slash turns the search off. The message is the system's own error, with no list of folders.
    const ProgramResult missing = runPoem({"./sea"}, here(), searchPath(), installation);
    EXPECT_EQ(missing.status, 1);
    EXPECT_EQ(missing.output, "");
    EXPECT_EQ(missing.errors, "bardolex-poem: ./sea: No such file or directory\n");
    write(dir.path() / "mine.txt", vocabulary("mine"));
    EXPECT_EQ(found("../mine.txt"), "../mine.txt");
    EXPECT_EQ(found((dir.path() / "mine.txt").string()), (dir.path() / "mine.txt").string());
}

TEST_F(PoemSearchTest, WithoutANameItIsPoetTxtHereOrElseTheInstalledOne) {
    // BARDOLEX_PATH has no part in it.
    write(first() / "poet.txt", vocabulary("first"));
    // found puts its argument where a name would go, so passing "-n0" again leaves the run without
    // a vocabulary. The poet.txt just written to the first search folder must be passed over for
    // the installed one.
    EXPECT_EQ(found("-n0"), (installation.data() / "poet.txt").string());
    write(here() / "poet.txt", vocabulary("here"));
    EXPECT_EQ(found("-n0"), "poet.txt");
    fs::remove(here() / "poet.txt");
    fs::remove(installation.data() / "poet.txt");
    // With both copies gone, the one in the search path is still not used, and the message names
    // just the two places that count.
    const ProgramResult run = runPoem({}, here(), searchPath(), installation);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.errors, "bardolex-poem: poet.txt: not found in . and " +
                              installation.data().string() +
                              "; name a vocabulary (bardolex-poem --list shows those found)\n");
}

TEST_F(PoemSearchTest, ListShowsEveryVocabularyInSearchOrder) {
    // The description is the first comment line with words in it: the row of equals signs is
    // skipped and "more" is not reached. Its tab and outer blanks must be tidied to "A tale of b",
    // since tabs separate the columns of the listing.
    write(here() / "b.txt", vocabulary("b", "; =====\n;   A tale\tof b   \n; more\n"));
    write(here() / "a.txt", vocabulary("a"));  // no comment at all
    // Neither this nor the next file may be listed: this one ends in .txt but has no vocabulary
    // sections, the next is a vocabulary but lacks the ending.
    write(here() / "notes.txt", "; notes, no vocabulary\nshopping: eggs\n");
    write(here() / "unlisted", vocabulary("no .txt"));
    write(second() / "sea.txt", vocabulary("sea", "; The second sea\n"));
    const std::string data = installation.data().string();
    const ProgramResult run = runPoem({"--list"}, here(), searchPath(), installation);
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.errors, "");
    // Folders come in search order and names are sorted within one: a stands before b although b
    // was written first. sea appears twice, as a vocabulary hidden by an earlier one of the same
    // name is still shown. A file without a comment keeps its second tab, with nothing after it.
    EXPECT_EQ(run.output,
              "a\ta.txt\t\n"
              "b\tb.txt\tA tale of b\n"
              "sea\t" +
                  (second() / "sea.txt").string() + "\tThe second sea\n" + "poet\t" + data +
                  "/poet.txt\tpoet.txt : the vocabulary that comes with Bardolex\n" + "city\t" +
                  data + "/examples/city.txt\tcity.txt : a vocabulary for Bardolex\n" + "sea\t" +
                  data + "/examples/sea.txt\tsea.txt : a vocabulary for Bardolex\n");
}

TEST_F(PoemSearchTest, ANameNotFoundSaysWhereItLookedAndWhatWasMeant) {
    const std::string data = installation.data().string();
    const std::string looked = ", " + first().string() + ", " + second().string() + ", " + data +
                               " and " + data + "/examples\n";
    struct Row {
        std::string name;
        std::string meant;  // the second line, or nothing
    };
    // Near misses get a suggestion: swapped letters, another case, a cut-off ending or a doubled
    // letter. "ocean" is like none of the names, and "s" gets nothing even though "sea" begins
    // with it.
    const Row rows[] = {
        {"sae", "did you mean 'sea' (" + data + "/examples/sea.txt)?"},
        {"SEA", "did you mean 'sea' (" + data + "/examples/sea.txt)?"},
        {"poet.tx", "did you mean 'poet' (" + data + "/poet.txt)?"},
        {"citty.txt", "did you mean 'city' (" + data + "/examples/city.txt)?"},
        {"ocean", ""},
        {"s", ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const ProgramResult run = runPoem({row.name}, here(), searchPath(), installation);
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.output, "");
        std::string expected = "bardolex-poem: " + row.name + ": not found; looked for " +
                               row.name + " and " + row.name + ".txt in ." + looked;
        // The suggestion is a second line with its own prefix, so a row without one expects the
        // output to end after the list of folders.
        if (!row.meant.empty()) expected += "bardolex-poem: " + row.name + ": " + row.meant + "\n";
        EXPECT_EQ(run.errors, expected);
    }
}

// The data folder is found from where the command is, so an installation
// moved elsewhere still finds its vocabularies, from any folder.
TEST_F(PoemSearchTest, AMovedInstallationFindsItsVocabularies) {
    const fs::path prefix = installation.prefix();
    const fs::path moved = dir.path() / "moved";
    // The first installation stays in place, so a command that remembered its old prefix would
    // still find a file; the path checked below tells the two apart.
    fs::copy(prefix, moved, fs::copy_options::recursive);
    // runPoem can start only the binary of an Installation, so env is called here directly, with
    // BARDOLEX_PATH removed so that it can't supply the vocabulary.
    const ProgramResult run = runProgram(
        "/usr/bin/env",
        {"-u", "BARDOLEX_PATH", (moved / "bin" / "bardolex-poem").string(), "sea", "-s9", "-fjson"},
        here());
    ASSERT_EQ(run.status, 0) << run.errors;
    const nlohmann::json document = nlohmann::json::parse(run.output);
    EXPECT_EQ(document["vocabulary"], (moved / "share/bardolex/examples/sea.txt").string());
    // Neither lines nor width is given, so the reference uses the defaults 6 and 60.
    EXPECT_EQ(document["poems"][0]["text"],
              classicPoem((moved / "share/bardolex/examples/sea.txt").string(), 9, 6, 60, here()));
}

}  // namespace

}  // namespace bardolex
