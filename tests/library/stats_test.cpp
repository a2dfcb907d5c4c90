// bardolex_stats through the C header: figures counted by hand for a small
// vocabulary, the same figures as the poems bardolex_compose writes for the
// same seeds, and the same as bardolex-lint --stats reports.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "bardolex/bardolex.h"
#include "support/capture.h"
#include "support/given.h"
#include "support/poets.h"
#include "support/program.h"
#include "variety/vocabularies.h"

namespace bardolex {
namespace {

Given stats(const bardolex_poet* poet, std::uint32_t samples, std::int32_t lines,
            std::int32_t width) {
    return take([&](char** json, std::size_t* length, char** message) {
        return bardolex_stats(poet, samples, lines, width, json, length, message);
    });
}

nlohmann::json parsed(const Given& result) {
    EXPECT_EQ(result.status, BARDOLEX_OK) << result.message;
    EXPECT_TRUE(result.text.ends_with("}\n"));
    return nlohmann::json::parse(result.text);
}

// The entries of the lone king that never appear, whatever the sample: the
// rest appear in any poem that has lines ("O" in one of them by 10,000).
const char* const kLoneKingCannot = R"([
    {"line": 7, "kind": "noun", "reason": "rules", "ruleLine": 7},
    {"line": 8, "kind": "noun", "reason": "rules", "ruleLine": 8},
    {"line": 14, "kind": "template", "reason": "rules", "ruleLine": 13},
    {"line": 18, "kind": "quality", "reason": "rules", "ruleLine": 19},
    {"line": 20, "kind": "quality", "reason": "rules", "ruleLine": 20}])";

const char* const kLoneKingEntries =
    R"({"template": 2, "noun": 3, "quality": 2, "exclamation": 1})";

TEST(LibraryStatsTest, TheLoneKingCountedByHand) {
    bardolex_poet* poet = loadPoet(kLoneKing);
    for (const std::int32_t width : {60, 8, -1}) {
        // The width breaks "The king sees the king" at 8 but changes no figure.
        nlohmann::json document = parsed(stats(poet, 10000, 6, width));
        const nlohmann::json repeats = document["repeats"];
        document.erase("repeats");
        EXPECT_EQ(document, nlohmann::json::parse(R"({"samples": 10000, "seeds": [1, 10000],
            "linesPerPoem": 6, "width": )" + std::to_string(width) +
                                                  R"(,
            "linesWritten": 60000, "distinctLines": 4, "distinctPoems": 64, "entries": )" +
                                                  kLoneKingEntries + R"(, "never": )" +
                                                  kLoneKingCannot + "}"))
            << width;
        // Both lines after the first come 5 times in some poem; the bare one
        // in more poems, as a line draws no exclamation twice as often.
        ASSERT_EQ(repeats.size(), 2u) << width;
        EXPECT_EQ(repeats[0]["text"], "He sees him");
        EXPECT_EQ(repeats[1]["text"], "O he sees him");
        for (const auto& line : repeats) {
            EXPECT_EQ(line["times"], 5);
            EXPECT_GT(line["poems"].get<int>(), 0);
        }
        EXPECT_GT(repeats[0]["poems"].get<int>(), repeats[1]["poems"].get<int>());
    }
    bardolex_close(poet);
}

// Without lines, or without poems, nothing appears: the entries the rules
// allow are rare, the others as ever.
TEST(LibraryStatsTest, NothingComposedLeavesEveryEntryUnseen) {
    bardolex_poet* poet = loadPoet(kLoneKing);
    const std::string never = R"([
        {"line": 3, "kind": "exclamation", "reason": "rare"},
        {"line": 6, "kind": "noun", "reason": "rare"},
        {"line": 7, "kind": "noun", "reason": "rules", "ruleLine": 7},
        {"line": 8, "kind": "noun", "reason": "rules", "ruleLine": 8},
        {"line": 12, "kind": "template", "reason": "rare"},
        {"line": 14, "kind": "template", "reason": "rules", "ruleLine": 13},
        {"line": 18, "kind": "quality", "reason": "rules", "ruleLine": 19},
        {"line": 20, "kind": "quality", "reason": "rules", "ruleLine": 20}])";
    struct Row {
        std::uint32_t samples;
        std::int32_t lines;
        const char* seeds;
        int distinctPoems;  // the empty poem, once there is a poem
    };
    for (const Row& row : {Row{5, 0, "[1, 5]", 1}, Row{3, -2, "[1, 3]", 1}, Row{0, 6, "[]", 0}}) {
        EXPECT_EQ(parsed(stats(poet, row.samples, row.lines, 60)),
                  nlohmann::json::parse(
                      R"({"samples": )" + std::to_string(row.samples) + R"(, "seeds": )" +
                      row.seeds + R"(, "linesPerPoem": )" + std::to_string(row.lines) +
                      R"(, "width": 60, "linesWritten": 0, "distinctLines": 0, "distinctPoems": )" +
                      std::to_string(row.distinctPoems) + R"(, "entries": )" + kLoneKingEntries +
                      R"(, "never": )" + never + R"(, "repeats": []})"))
            << row.samples << " " << row.lines;
    }
    bardolex_close(poet);
}

// With no poem composed, every entry is told at its own line of the file.
// Each group that a later header replaces is told by that header: the first
// two by the second header, the second by the third. Comments and blank
// lines may stand inside a run of entries of one kind, and between a verb
// header and its template, which is still told by its header's line.
TEST(LibraryStatsTest, EveryEntryIsToldAtItsOwnLine) {
    struct Row {
        const char* name;
        std::string file;
        const char* entries;
        const char* never;
    };
    const Row rows[] = {
        {"a group replaced twice",
         poetFile("the king(he) /person/\n",                                       // 5
                  "/person/person/\n*sub sees *obj\n",                             // 8-9
                  "/person/\nsoul(it) /person/\nmind(it) /person/\n"               // 12-14
                  "/person/\nheart(it) /person/\n/person/\nhand(it) /person/\n"),  // 15-18
         R"({"template": 1, "noun": 1, "quality": 4, "exclamation": 1})",
         R"([{"line": 2, "kind": "exclamation", "reason": "rare"},
             {"line": 5, "kind": "noun", "reason": "rare"},
             {"line": 9, "kind": "template", "reason": "rare"},
             {"line": 13, "kind": "quality", "reason": "rules", "ruleLine": 15},
             {"line": 14, "kind": "quality", "reason": "rules", "ruleLine": 15},
             {"line": 16, "kind": "quality", "reason": "rules", "ruleLine": 17},
             {"line": 18, "kind": "quality", "reason": "rare"}])"},
        {"comments and blank lines inside runs",
         "&EXCLAMATIONS\nO\n; a comment among the exclamations\nAh\n&ENDEXCLAMATIONS\n"  // 1-5
         "&NOUNS\nthe king(he) /person/\n\nthe queen(she) /person/\n&ENDNOUNS\n"         // 6-10
         "&VERBS\n/person/person/\n*sub sees *obj\n; between two templates\n"            // 11-14
         "*sub greets *obj\n/ghost/person/\n; between a header and its template\n"       // 15-17
         "*sub haunts *obj\n&ENDVERBS\n"                                                 // 18-19
         "&QUALITIES\n/person/\nbrave(it) /person/\n\t\nwise(it) /person/\n"             // 20-24
         "&ENDQUALITIES\n",
         R"({"template": 3, "noun": 2, "quality": 2, "exclamation": 2})",
         R"([{"line": 2, "kind": "exclamation", "reason": "rare"},
             {"line": 4, "kind": "exclamation", "reason": "rare"},
             {"line": 7, "kind": "noun", "reason": "rare"},
             {"line": 9, "kind": "noun", "reason": "rare"},
             {"line": 13, "kind": "template", "reason": "rare"},
             {"line": 15, "kind": "template", "reason": "rare"},
             {"line": 18, "kind": "template", "reason": "rules", "ruleLine": 16},
             {"line": 22, "kind": "quality", "reason": "rare"},
             {"line": 24, "kind": "quality", "reason": "rare"}])"},
    };
    for (const Row& row : rows) {
        bardolex_poet* poet = loadPoet(row.file);
        const nlohmann::json document = parsed(stats(poet, 0, 6, 60));
        EXPECT_EQ(document["entries"], nlohmann::json::parse(row.entries)) << row.name;
        EXPECT_EQ(document["never"], nlohmann::json::parse(row.never)) << row.name;
        bardolex_close(poet);
    }
}

// A poem line, as the figures see it: without its comma or period, each
// break of the width a space again.
std::vector<std::string> linesOf(const std::string& poem) {
    std::vector<std::string> lines;
    for (std::size_t start = 0; start < poem.size();) {
        const std::size_t end = poem.find('\n', start);
        const std::string piece = poem.substr(start, end - start);
        if (piece.starts_with("    ") && !lines.empty()) {
            lines.back() += " " + piece.substr(4);
        } else {
            lines.push_back(piece);
        }
        start = end + 1;
    }
    for (std::string& line : lines) line.pop_back();
    return lines;
}

// What the poems that bardolex_compose writes for seeds 1 to N hold, counted
// from their bytes, is what bardolex_stats reports for them.
TEST(LibraryStatsTest, TheFiguresOfThePoemsComposed) {
    for (const std::string& file :
         {sourceFile("poet.txt"), sourceFile("examples/sea.txt"), sourceFile("examples/city.txt"),
          std::string(kLoneKing), std::string(kUnownedClaw)}) {
        bardolex_poet* poet = loadPoet(file);
        for (const auto& [samples, lines, width] :
             {std::tuple{400u, 6, 60}, std::tuple{150u, 20, 17}, std::tuple{1u, 1, 60}}) {
            std::set<std::string> poems;
            std::set<std::string> distinct;
            std::int64_t written = 0;
            struct Tally {
                int times = 0;
                int poems = 0;
                std::uint32_t seed = 0;
            };
            std::map<std::string, Tally> tallies;
            for (std::uint32_t seed = 1; seed <= samples; ++seed) {
                char* poem = nullptr;
                ASSERT_EQ(bardolex_compose(poet, seed, lines, width, &poem, nullptr, nullptr),
                          BARDOLEX_OK);
                poems.insert(poem);
                std::map<std::string, int> counts;
                for (const std::string& line : linesOf(poem)) {
                    distinct.insert(line);
                    ++counts[line];
                    ++written;
                }
                bardolex_free(poem);
                for (const auto& [line, count] : counts) {
                    if (count < 2) continue;
                    Tally& tally = tallies[line];
                    ++tally.poems;
                    if (count > tally.times) tally = Tally{count, tally.poems, seed};
                }
            }
            nlohmann::json repeats = nlohmann::json::array();
            std::vector<std::pair<std::string, Tally>> ranked(tallies.begin(), tallies.end());
            std::sort(ranked.begin(), ranked.end(), [](const auto& a, const auto& b) {
                return std::tuple(-a.second.times, -a.second.poems, a.second.seed, a.first) <
                       std::tuple(-b.second.times, -b.second.poems, b.second.seed, b.first);
            });
            for (std::size_t i = 0; i < ranked.size() && i < 10; ++i) {
                const auto& [text, tally] = ranked[i];
                repeats.push_back({{"text", text},
                                   {"times", tally.times},
                                   {"poems", tally.poems},
                                   {"seed", tally.seed}});
            }
            const nlohmann::json document = parsed(stats(poet, samples, lines, width));
            const std::string where = file.substr(0, 40) + " " + std::to_string(samples);
            EXPECT_EQ(document["samples"], samples) << where;
            EXPECT_EQ(document["linesPerPoem"], lines) << where;
            EXPECT_EQ(document["width"], width) << where;
            EXPECT_EQ(document["linesWritten"], written) << where;
            EXPECT_EQ(document["distinctLines"], distinct.size()) << where;
            EXPECT_EQ(document["distinctPoems"], poems.size()) << where;
            EXPECT_EQ(document["repeats"], repeats) << where;
        }
        bardolex_close(poet);
    }
}

// bardolex-lint --stats, run on a file of the same bytes, reports the very
// figures of the library at its settings, 6 lines at width 60; it adds the
// file and lint's words for each cause.
TEST(LibraryStatsTest, LintReportsTheSameFigures) {
    const TempDir dir;
    for (const std::string& file :
         {sourceFile("poet.txt"), sourceFile("examples/sea.txt"), sourceFile("examples/city.txt"),
          std::string(kLoneKing), std::string(kUnownedClaw)}) {
        dir.write("poet.txt", file);
        for (const auto& [option, samples] :
             {std::pair{"--stats", 10000u}, std::pair{"--stats=250", 250u}}) {
            const ProgramResult linted = runProgram(
                BARDOLEX_LINT_BINARY, {"--format=json", option, "poet.txt"}, dir.path(), 30);
            nlohmann::json reported = nlohmann::json::parse(linted.output)["stats"];
            EXPECT_EQ(reported["file"], "poet.txt");
            reported.erase("file");
            for (auto& entry : reported["never"]) {
                EXPECT_EQ(entry.contains("why"), entry["reason"] == "rules") << entry.dump();
                entry.erase("why");
            }
            bardolex_poet* poet = loadPoet(file);
            EXPECT_EQ(reported, parsed(stats(poet, samples, 6, 60)))
                << file.substr(0, 40) << " " << option;
            bardolex_close(poet);
        }
    }
}

TEST(LibraryStatsTest, FailuresAreComposesAndMisuseIsTold) {
    bardolex_poet* poet = loadPoet(kNoPoem);
    const Given failed = stats(poet, 10, 6, 60);
    EXPECT_EQ(failed.status, BARDOLEX_ERROR);
    EXPECT_EQ(failed.message, "Couldnt find nouns to fit any verb\n");
    EXPECT_EQ(failed.text, "");
    EXPECT_EQ(failed.length, 0u);
    // No poem, no failure.
    EXPECT_EQ(stats(poet, 0, 6, 60).status, BARDOLEX_OK);
    char* json = nullptr;
    char* message = nullptr;
    EXPECT_EQ(bardolex_stats(nullptr, 1, 6, 60, &json, nullptr, &message), BARDOLEX_MISUSE);
    EXPECT_EQ(json, nullptr);
    EXPECT_EQ(message, nullptr);
    EXPECT_EQ(bardolex_stats(poet, 1, 6, 60, nullptr, nullptr, nullptr), BARDOLEX_MISUSE);
    bardolex_close(poet);
}

// A block refused anywhere in the sample is the failure of that poem, as
// bardolex_compose gives it; every block of the call is given back, and the
// next call works as usual.
TEST(LibraryMemoryTest, StatsRefusedAllocationsAreErrorValues) {
    bardolex_poet* poet = loadPoet(kLoneKing);
    std::int64_t total = 0;
    std::string whole;
    {
        TestAllocations counting;
        whole = stats(poet, 3, 2, 10).text;
        total = counting.count();
    }
    ASSERT_GT(total, 0);
    for (std::int64_t refused = 1; refused <= total; ++refused) {
        const HeapBalance balance;
        Given failed;
        {
            TestAllocations allocations(refused);
            failed = stats(poet, 3, 2, 10);
        }
        EXPECT_EQ(failed.status, BARDOLEX_ERROR) << refused;
        EXPECT_EQ(failed.text, "") << refused;
        EXPECT_TRUE(failed.message.starts_with("Couldnt allocate ") ||
                    failed.message.find("\nCouldnt allocate ") != std::string::npos)
            << refused << ": " << failed.message;
        EXPECT_TRUE(failed.message.ends_with(" bytes\nRan out of memory\n")) << failed.message;
        EXPECT_TRUE(balance.givenBack()) << refused;
        EXPECT_EQ(stats(poet, 3, 2, 10).text, whole) << refused;
    }
    bardolex_close(poet);
}

}  // namespace
}  // namespace bardolex
