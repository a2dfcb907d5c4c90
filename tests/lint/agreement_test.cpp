// bardolex-lint reports an error exactly when bardolex cannot load the file:
// both built programs run on the lint fixtures, the end-to-end fixtures, the
// bundled vocabularies and a few hundred files made by changing a small one.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "lint/fixtures.h"
#include "support/program.h"

namespace bardolex {

namespace {

struct Sample {
    std::string name;
    std::string text;
};

// Whether bardolex loads the file: with no lines to write, a run after a
// complete load writes the header line and the closing line feeds only.
bool bardolexLoads(const TempDir& dir) {
    return runBardolex({"poet.txt", "-L0", "-S1"}, dir.path()).output == "\n 1 \n\n\n\n";
}

bool lintFindsErrors(const TempDir& dir) {
    const ProgramResult result = runProgram(BARDOLEX_LINT_BINARY, {"poet.txt"}, dir.path());
    EXPECT_TRUE(result.status == 0 || result.status == 1 || result.status == 2) << result.status;
    return result.status == 2;
}

// A fixed generator, so that every run tries the same files.
struct Generator {
    std::uint64_t state;
    std::size_t below(std::size_t bound) {
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        return static_cast<std::size_t>(state >> 33) % bound;
    }
};

const std::vector<std::string> kBase = {
    "&EXCLAMATIONS",
    "O",
    "Alas,",
    "&ENDEXCLAMATIONS",
    "; the nouns",
    "&NOUNS",
    "the king(he) /person/",
    "the rose(it) /thing/",
    "the queen(she) /person/royal/",
    "&ENDNOUNS",
    "&VERBS",
    "/person/thing/",
    "*sub loves *obj",
    "weeps",
    "/thing/person/",
    "*sub fades",
    "&ENDVERBS",
    "&QUALITIES",
    "/person/",
    "heart(it) /thing/",
    "/royal/",
    "crown(it) /thing/",
    "&ENDQUALITIES",
};

// The loader's rules each meet some of these: lines lost, repeated, moved,
// indented, lower-cased, a "(" or "/" taken out or put in, a marker in
// capitals, a carriage return, or a line from another part of a poet file,
// a keyword written apart or behind a byte-order mark among them.
std::string changed(Generator& random) {
    std::vector<std::string> lines = kBase;
    const std::vector<std::string> strays = {"&NOUNS",
                                             "&ENDVERBS",
                                             "&QUALITIES",
                                             "/a/",
                                             "x(it) /a/",
                                             "; c",
                                             "",
                                             " \t",
                                             "/",
                                             "(",
                                             "&END VERBS",
                                             "\xEF\xBB\xBF&QUALITIES",
                                             "\xEF\xBB\xBF; c",
                                             "*sub ends *obj."};
    for (std::size_t changes = 1 + random.below(3); changes > 0; --changes) {
        if (lines.empty()) lines.emplace_back();
        const std::size_t i = random.below(lines.size());
        std::string& line = lines[i];
        const std::size_t where = random.below(line.size() + 1);
        switch (random.below(13)) {
            case 0:
                lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(i));
                break;
            case 1:
                lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(i), line);
                break;
            case 2:
                line = " " + line;
                break;
            case 3:
                std::transform(line.begin(), line.end(), line.begin(),
                               [](char c) { return c >= 'A' && c <= 'Z' ? c + 32 : c; });
                break;
            case 4:
                if (line.find('(') != line.npos) line.erase(line.find('('), 1);
                break;
            case 5:
                if (line.find('/') != line.npos) line.erase(line.find('/'), 1);
                break;
            case 6:
                line.insert(where, "/");
                break;
            case 7:
                line.insert(where, "(");
                break;
            case 8:
                std::swap(line, lines[random.below(lines.size())]);
                break;
            case 9:
                lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(i),
                             strays[random.below(strays.size())]);
                break;
            case 10:
                if (line.find("(he)") != line.npos) line.replace(line.find("(he)"), 4, "(He)");
                break;
            case 11:
                line += "\r";
                break;
            default:
                line.insert(where, "\r");
                break;
        }
    }
    std::string text;
    for (const std::string& line : lines) text += line + "\n";
    return text;
}

std::vector<Sample> samples() {
    std::vector<Sample> all;
    for (const LintFixture& fixture : lintFixtures()) all.push_back({fixture.name, fixture.file});
    const std::filesystem::path fixtures =
        std::filesystem::path(BARDOLEX_SOURCE_DIR) / "tests" / "fixtures";
    if (std::filesystem::is_directory(fixtures)) {
        for (const auto& entry : std::filesystem::directory_iterator(fixtures)) {
            if (!entry.is_regular_file()) continue;
            const std::string relative = "tests/fixtures/" + entry.path().filename().string();
            all.push_back({relative, sourceFile(relative)});
        }
    }
    for (const std::string& path : bundledVocabularies()) {
        all.push_back(
            {path, sourceFile(std::filesystem::relative(path, BARDOLEX_SOURCE_DIR).string())});
    }
    return all;
}

void expectAgreement(const Sample& sample, int& loads, int& failures) {
    TempDir dir;
    dir.write("poet.txt", sample.text);
    const bool loaded = bardolexLoads(dir);
    EXPECT_EQ(lintFindsErrors(dir), !loaded) << sample.name << "\n" << sample.text;
    ++(loaded ? loads : failures);
}

TEST(LintAgreementTest, ErrorsExactlyWhenBardolexCannotLoad) {
    int loads = 0;
    int failures = 0;
    for (const Sample& sample : samples()) expectAgreement(sample, loads, failures);
    EXPECT_GT(loads, 0);
    EXPECT_GT(failures, 0);
}

TEST(LintAgreementTest, ChangedFilesToo) {
    Generator random{8};
    int loads = 0;
    int failures = 0;
    for (int n = 0; n < 300; ++n) {
        expectAgreement({"changed file " + std::to_string(n), changed(random)}, loads, failures);
    }
    // Both outcomes must be common for the comparison to prove anything.
    EXPECT_GT(loads, 60);
    EXPECT_GT(failures, 60);
}

TEST(LintAgreementTest, AFileThatCannotBeRead) {
    TempDir dir;
    EXPECT_FALSE(bardolexLoads(dir));
    EXPECT_TRUE(lintFindsErrors(dir));
}

}  // namespace

}  // namespace bardolex
