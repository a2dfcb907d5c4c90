// bardolex-lint --stats as a user meets it: the built command on small poet
// files whose figures are counted by hand, in text and in the JSON document,
// each cause in the words of the finding the same run prints, and the files
// that get no figures.
#include "variety/lint_stats.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <regex>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "support/program.h"
#include "variety/vocabularies.h"

namespace bardolex {

namespace {

// Runs in the temporary directory, so files appear in the output under their bare names. A run of
// more than 30 seconds is killed instead of hanging the suite.
ProgramResult lint(const std::vector<std::string>& arguments, const TempDir& dir) {
    return runProgram(BARDOLEX_LINT_BINARY, arguments, dir.path(), 30);
}

// The message of the warning, or of the note, that `output` prints at `line`
// of `file` and that holds `words`.
std::string printedAt(const std::string& output, const std::string& file, int line,
                      const std::string& words) {
    // All warnings are tried before any note, so a warning at the line wins over a note there that
    // holds the same words. The search goes on past a message that lacks the words, since one line
    // can have several findings.
    for (const char* kind : {": warning: ", ": note: "}) {
        const std::string head = file + ":" + std::to_string(line) + kind;
        for (std::size_t at = output.find(head); at != output.npos;
             at = output.find(head, at + 1)) {
            const std::size_t start = at + head.size();
            const std::string message = output.substr(start, output.find('\n', start) - start);
            if (message.find(words) != message.npos) return message;
        }
    }
    ADD_FAILURE() << "nothing at " << line << " holds " << words << " in:\n" << output;
    return "";
}

// The stats lines of the lone king, counted by hand: the causes are told at
// the lines of the findings that say them, and in their words.
std::string loneKingStats(const std::string& output, const std::string& file) {
    const auto at = [&](int line, const char* words) {
        return printedAt(output, file, line, words);
    };
    return file +
           ": stats: 10000 poems (seeds 1 to 10000, 6 lines each, width 60): 4 distinct lines of "
           "60000, 64 distinct poems\n" +
           file + ":7: stats: the noun \"the stone(it) /thing/\" never appeared, and cannot: " +
           at(7, "fits no verb") + "\n" + file +
           ":8: stats: the noun \"the moss(it) /thing/\" never appeared, and cannot: " +
           at(8, "fits no verb") + "\n" + file +
           ":14: stats: the template \"*sub haunts *obj\" never appeared, and cannot: line 13: " +
           at(13, "can never be used") + "\n" + file +
           ":18: stats: the quality \"soul(it) /person/\" never appeared, and cannot: line 19: " +
           at(19, "replaces") + "\n" + file +
           ":20: stats: the quality \"heart(it) /thing/\" never appeared, and cannot: " +
           at(20, "fits no verb") + "\n";
}

// The poem that bardolex writes for `seed` holds `line` `times` times.
void expectPoemHolds(const TempDir& dir, const std::string& file, const std::string& seed,
                     const std::string& line, int times) {
    const ProgramResult poem = runBardolex({file, "-S" + seed}, dir.path());
    int held = 0;
    for (const std::string end : {",\n", ".\n"}) {
        // The leading line feed and the ending pin a whole line, so a longer line that only ends
        // in these words is not counted. The search resumes one byte on, not past the match,
        // because the line feed that closes one hit opens the next: two equal lines in a row count
        // as 2.
        const std::string whole = "\n" + line + end;
        for (std::size_t at = poem.output.find(whole); at != poem.output.npos;
             at = poem.output.find(whole, at + 1)) {
            ++held;
        }
    }
    EXPECT_EQ(held, times) << seed << ":\n" << poem.output;
}

TEST(LintStatsTest, TheLoneKingInText) {
    const TempDir dir;
    dir.write("king.txt", kLoneKing);
    const ProgramResult plain = lint({"king.txt"}, dir);
    const ProgramResult measured = lint({"--stats", "king.txt"}, dir);
    // The report as without --stats, its status too, then the figures.
    EXPECT_EQ(measured.status, plain.status);
    EXPECT_EQ(measured.status, 1);
    // An ASSERT, since the substr below throws if the measured output is shorter than the plain
    // one.
    ASSERT_TRUE(measured.output.starts_with(plain.output));
    const std::string figures = measured.output.substr(plain.output.size());
    const std::string counted = loneKingStats(measured.output, "king.txt");
    ASSERT_TRUE(figures.starts_with(counted)) << figures;
    // Then the two lines that repeat, 5 times each in some poem, the bare one
    // in more poems.
    const std::regex repeat(
        "king\\.txt: stats: the line \"(He sees him|O he sees him)\" came 5 times in one poem "
        "\\(seed ([0-9]+)\\), and more than once in ([0-9]+) poems\n");
    std::smatch first;
    std::smatch second;
    const std::string rest = figures.substr(counted.size());
    // Group 1 is the line, group 2 the seed of a poem that holds it 5 times, group 3 the number of
    // poems that repeat it. The match keeps iterators into `rest`, so that string must stay
    // unchanged while `first` is read.
    ASSERT_TRUE(std::regex_search(rest, first, repeat)) << rest;
    const std::string after = first.suffix();
    // regex_match must use up all of `after`, so together with the check that the first match
    // starts at 0 there are exactly two such lines and nothing else behind the counted figures.
    ASSERT_TRUE(std::regex_match(after, second, repeat)) << rest;
    EXPECT_EQ(first.position(), 0);
    EXPECT_EQ(first[1], "He sees him");
    EXPECT_EQ(second[1], "O he sees him");
    EXPECT_GT(std::stoi(first[3]), std::stoi(second[3]));
    // The seed that the figures name is given to bardolex itself, so the count of 5 is checked
    // against the poem a user would get.
    expectPoemHolds(dir, "king.txt", first[2], "He sees him", 5);
    expectPoemHolds(dir, "king.txt", second[2], "O he sees him", 5);

    // -Werror counts the findings only; the figures are the same.
    const ProgramResult strict = lint({"-Werror", "--stats", "king.txt"}, dir);
    EXPECT_EQ(strict.status, 2);
    EXPECT_EQ(strict.output, measured.output);
}

TEST(LintStatsTest, TheLoneKingInJson) {
    const TempDir dir;
    dir.write("king.txt", kLoneKing);
    const ProgramResult plain = lint({"--format=json", "king.txt"}, dir);
    const ProgramResult measured = lint({"--format=json", "--stats=10000", "king.txt"}, dir);
    EXPECT_EQ(measured.status, plain.status);
    nlohmann::json document = nlohmann::json::parse(measured.output);
    nlohmann::json stats = document["stats"];
    document.erase("stats");
    EXPECT_EQ(document, nlohmann::json::parse(plain.output));

    // Each cause in the words of the finding, or of the note under one, at
    // its rule's line.
    const auto said = [&](int line, const std::string& words) {
        // Goes finding by finding, each with its notes before the next, so the first match in the
        // document's order is taken. That differs from printedAt, which tries all warnings before
        // the notes.
        for (const auto& finding : document["findings"]) {
            if (finding["line"] == line &&
                finding["message"].get<std::string>().find(words) != std::string::npos) {
                return finding["message"].get<std::string>();
            }
            for (const auto& note : finding["notes"]) {
                if (note["line"] == line &&
                    note["message"].get<std::string>().find(words) != std::string::npos) {
                    return note["message"].get<std::string>();
                }
            }
        }
        ADD_FAILURE() << "no finding at " << line << " holds " << words;
        return std::string();
    };
    // Set apart because its seeds and poem counts are not spelled out here; all the rest of
    // "stats" is compared whole, so an extra or missing key fails too.
    const nlohmann::json repeats = stats["repeats"];
    stats.erase("repeats");
    // Each cause goes through dump(), which adds the quotes and escapes those inside it, so the
    // joined text stays valid JSON. "ruleLine" is where the cause stands: 13 for the template at
    // 14 and 19 for the quality at 18, but the entry's own line for the other three.
    EXPECT_EQ(stats,
              nlohmann::json::parse(R"({"file": "king.txt", "samples": 10000,
        "seeds": [1, 10000], "linesPerPoem": 6, "width": 60, "linesWritten": 60000,
        "distinctLines": 4, "distinctPoems": 64,
        "entries": {"template": 2, "noun": 3, "quality": 2, "exclamation": 1},
        "never": [
        {"line": 7, "kind": "noun", "reason": "rules", "ruleLine": 7, "why": )" +
                                    nlohmann::json(said(7, "fits no verb")).dump() + R"(},
        {"line": 8, "kind": "noun", "reason": "rules", "ruleLine": 8, "why": )" +
                                    nlohmann::json(said(8, "fits no verb")).dump() + R"(},
        {"line": 14, "kind": "template", "reason": "rules", "ruleLine": 13, "why": )" +
                                    nlohmann::json(said(13, "can never be used")).dump() +
                                    R"(},
        {"line": 18, "kind": "quality", "reason": "rules", "ruleLine": 19, "why": )" +
                                    nlohmann::json(said(19, "replaces")).dump() + R"(},
        {"line": 20, "kind": "quality", "reason": "rules", "ruleLine": 20, "why": )" +
                                    nlohmann::json(said(20, "fits no verb")).dump() + "}]}"));
    ASSERT_EQ(repeats.size(), 2u);
    EXPECT_EQ(repeats[0]["text"], "He sees him");
    EXPECT_EQ(repeats[0]["times"], 5);
    EXPECT_EQ(repeats[1]["text"], "O he sees him");
    EXPECT_EQ(repeats[1]["times"], 5);
}

// Causes told by warnings of their own: two templates under one header that
// nothing can take, a quality group that no noun carries.
TEST(LintStatsTest, TheUnownedClawInText) {
    const TempDir dir;
    dir.write("claw.txt", kUnownedClaw);
    const ProgramResult measured = lint({"--stats", "claw.txt"}, dir);
    EXPECT_EQ(measured.status, 1);
    const auto at = [&](int line, const char* words) {
        return printedAt(measured.output, "claw.txt", line, words);
    };
    const std::string expected =
        "claw.txt: stats: 10000 poems (seeds 1 to 10000, 6 lines each, width 60): 4 distinct "
        "lines of 60000, 64 distinct poems\n"
        "claw.txt:11: stats: the template \"*sub hunts *obj\" never appeared, and cannot: line "
        "10: " +
        at(10, "can never be used") +
        "\n"
        "claw.txt:12: stats: the template \"*sub fears *obj\" never appeared, and cannot: line "
        "10: " +
        at(10, "can never be used") +
        "\n"
        "claw.txt:16: stats: the quality \"claw(it) /person/\" never appeared, and cannot: line "
        "15: " +
        at(15, "never show") + "\n";
    EXPECT_NE(measured.output.find(expected), measured.output.npos) << measured.output;
    // Neither cause is a note: each is a warning of its own.
    EXPECT_NE(measured.output.find("claw.txt:10: warning: " + at(10, "can never be used")),
              measured.output.npos);
    EXPECT_NE(measured.output.find("claw.txt:15: warning: " + at(15, "never show")),
              measured.output.npos);
}

// With a second exclamation and a sample of one poem, what the poem of seed
// 1 does not hold is rare: the rules allow it.
TEST(LintStatsTest, WhatOneSampleLacksIsRare) {
    const TempDir dir;
    std::string file = kLoneKing;
    file.insert(file.find("O\n") + 2, "Ah\n");  // line 4; the rest one line down
    dir.write("king.txt", file);
    const std::string poem = runBardolex({"king.txt", "-S1"}, dir.path()).output;
    const ProgramResult measured = lint({"--stats=1", "king.txt"}, dir);
    std::string expected = "king.txt: stats: 1 poem (seed 1, 6 lines each, width 60): ";
    std::vector<std::string> lines;
    // The lines begin after the first blank line and end at the next one, or where no line feed is
    // left. The - 1 drops the comma or full stop, so two lines that differ only in that mark count
    // as one distinct line.
    for (std::size_t at = poem.find("\n\n") + 2;
         poem.find('\n', at) != poem.npos && poem.find('\n', at) != at;
         at = poem.find('\n', at) + 1) {
        lines.push_back(poem.substr(at, poem.find('\n', at) - at - 1));
    }
    ASSERT_EQ(lines.size(), 6u) << poem;
    const std::set<std::string> distinct(lines.begin(), lines.end());
    expected += std::to_string(distinct.size()) + " distinct lines of 6, 1 distinct poem\n";
    EXPECT_NE(measured.output.find(expected), measured.output.npos) << measured.output;
    const auto exclaims = [&](const std::string& word) {
        for (const std::string& line : lines) {
            if (line.starts_with(word + " ")) return true;
        }
        return false;
    };
    for (const auto& [word, line] : {std::pair{"O", 3}, std::pair{"Ah", 4}}) {
        const std::string rare = "king.txt:" + std::to_string(line) +
                                 ": stats: the exclamation \"" + word +
                                 "\" never appeared, though the rules allow it\n";
        // Compares two truths, so the test holds whichever exclamations seed 1 draws: the "never
        // appeared" line must be there if no line of the poem starts with the word, and must be
        // missing if one does.
        EXPECT_EQ(measured.output.find(rare) != measured.output.npos, !exclaims(word))
            << measured.output;
    }
}

TEST(LintStatsTest, SeveralFilesAndFilesWithoutFigures) {
    const TempDir dir;
    dir.write("king.txt", kLoneKing);
    dir.write("nopoem.txt", kNoPoem);
    dir.write("broken.txt", "&NOUNS\n");
    const std::vector<std::string> files = {"king.txt", "broken.txt", "missing.txt", "nopoem.txt",
                                            "king.txt"};
    std::vector<std::string> arguments = {"--stats"};
    arguments.insert(arguments.end(), files.begin(), files.end());
    const ProgramResult measured = lint(arguments, dir);
    std::vector<std::string> plainArguments(files);
    const ProgramResult plain = lint(plainArguments, dir);
    EXPECT_EQ(measured.status, 2);
    ASSERT_TRUE(measured.output.starts_with(plain.output));
    const std::string stats = loneKingStats(plain.output, "king.txt");
    const std::string figures = measured.output.substr(plain.output.size());
    // Each file's figures in the order named, after the one summary.
    std::size_t at = 0;
    for (const std::string& expected :
         {stats, std::string("broken.txt: stats: none, for bardolex cannot load the file\n"),
          std::string("missing.txt: stats: none, for bardolex cannot load the file\n"),
          std::string("nopoem.txt: stats: none, for bardolex writes no poem from the file "
                      "(bardolex: \"Couldnt find nouns to fit any verb\")\n"),
          stats}) {
        // Each search starts behind the previous hit, which is what proves the order. Without
        // moving `at`, the last entry would find the first king.txt again, and a missing second
        // set would go unnoticed.
        const std::size_t found = figures.find(expected, at);
        ASSERT_NE(found, figures.npos) << expected << "\nin:\n" << figures;
        at = found + expected.size();
    }

    // In JSON, the measured files' objects in the order named.
    arguments.push_back("--format=json");
    const nlohmann::json document = nlohmann::json::parse(lint(arguments, dir).output);
    // With several files named, "stats" is an array, where a single file gives a plain object. The
    // three files without figures add nothing to it, so only the two mentions of king.txt count.
    ASSERT_TRUE(document["stats"].is_array());
    ASSERT_EQ(document["stats"].size(), 2u);
    for (const auto& object : document["stats"]) {
        EXPECT_EQ(object["file"], "king.txt");
        EXPECT_EQ(object["distinctPoems"], 64);
    }
    // A single file without figures has no "stats" at all.
    for (const char* file : {"nopoem.txt", "broken.txt"}) {
        const ProgramResult one = lint({"--format=json", "--stats", file}, dir);
        EXPECT_EQ(one.output, lint({"--format=json", file}, dir).output) << file;
    }
}

TEST(LintStatsTest, StandardInputAndAWrongCount) {
    const TempDir dir;
    dir.write("king.txt", kLoneKing);
    // runProgram gives its child /dev/null as standard input, so a shell does the redirection. The
    // word after the command becomes $0, which spares quoting the path inside it, and exec puts
    // the linter in the shell's place, so the status and the time limit are its own.
    const ProgramResult piped =
        runProgram("/bin/sh", {"-c", "exec \"$0\" --stats - < king.txt", BARDOLEX_LINT_BINARY},
                   dir.path(), 30);
    EXPECT_NE(piped.output.find("<stdin>: stats: 10000 poems"), piped.output.npos) << piped.output;
    EXPECT_NE(piped.output.find("<stdin>:14: stats: the template"), piped.output.npos);
    // Just outside the range are 0 and 4294967296, which is 2 to the 32nd. A sign is refused even
    // in front of a good number, and so are digits followed by junk, though bardolex's own options
    // take "-W12abc" as 12.
    for (const char* count : {"0", "", "x", "-5", "+5", "4294967296", "12abc"}) {
        const ProgramResult wrong = lint({std::string("--stats=") + count, "king.txt"}, dir);
        EXPECT_EQ(wrong.status, 2) << count;
        EXPECT_EQ(wrong.output, "") << count;
        EXPECT_TRUE(wrong.errors.starts_with(
            std::string("bardolex-lint: --stats=N needs a number of poems from 1 to "
                        "4294967295, not \"") +
            count + "\"\nusage: bardolex-lint "))
            << wrong.errors;
    }
}

}  // namespace

}  // namespace bardolex
