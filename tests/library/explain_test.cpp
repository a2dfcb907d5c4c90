// bardolex_explain through the C header: the poem bardolex_compose writes,
// cut into the lines the composer wrote, each with the lines of the file
// that made it.
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "bardolex/bardolex.h"
#include "support/given.h"
#include "support/program.h"

namespace bardolex {
namespace {

// Both calls get the same seed, line count and width, so a test that calls this twice, with
// `explain` false and then true, can compare the two results directly. The out pointers come from
// `take`, which passes them to whichever of the two calls is chosen.
Given compose(const bardolex_poet* poet, std::uint32_t seed, std::int32_t lines, std::int32_t width,
              bool explain) {
    return take([&](char** text, std::size_t* length, char** message) {
        return explain ? bardolex_explain(poet, seed, lines, width, text, length, message)
                       : bardolex_compose(poet, seed, lines, width, text, length, message);
    });
}

// What each line of a poet file is, by the sections its keywords make: the
// kinds an entry of that line may have.
std::map<int, std::vector<std::string>> kindsOfLines(const std::string& file) {
    // A missing line feed is clamped to the file's size, and the loop also runs with `start` equal
    // to that size. "a\n" therefore gives "a" and an empty last line, then `start` becomes 3 and
    // the loop ends; the empty line is passed over below.
    std::vector<std::string> lines;
    for (std::size_t start = 0; start <= file.size();) {
        const std::size_t end = std::min(file.find('\n', start), file.size());
        lines.push_back(file.substr(start, end - start));
        start = end + 1;
    }
    // Keyword lines, blank lines, comment lines and lines outside a section get no key, so an
    // entry that points at one of them is not found by the caller.
    std::map<int, std::vector<std::string>> kinds;
    std::string section;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::string& line = lines[i];
        // Numbers start at 1 and count every line of the file, including the blank and comment
        // lines skipped below.
        const int number = static_cast<int>(i) + 1;
        if (line.starts_with('&')) {
            // The section is the whole keyword line, compared exactly below. An "&END" line clears
            // it, so text between sections belongs to none.
            section = line.starts_with("&END") ? "" : line;
        } else if (line.empty() || line.starts_with(';')) {
            continue;
        } else if (section == "&EXCLAMATIONS") {
            kinds[number] = {"exclamation"};
        } else if (section == "&NOUNS") {
            // The same noun line can serve on either side of the verb, so both kinds are allowed.
            kinds[number] = {"subject", "object"};
        } else if (section == "&VERBS") {
            kinds[number] = {line.find('/') != line.npos ? "header" : "template"};
        } else if (section == "&QUALITIES") {
            // The parenthesis decides here, not the slash, because both sorts of line carry
            // slashes: "heart(it) /person/" is a quality and "/person/" is its header.
            kinds[number] = {line.find('(') != line.npos ? "quality" : "qualityHeader"};
        }
    }
    return kinds;
}

TEST(ExplainTest, TheLinesAreThePoemAndEachEntryIsOfItsKind) {
    for (const char* name :
         {"poet.txt", "examples/sea.txt", "examples/city.txt", "tests/fixtures/sweep-poem.txt"}) {
        const std::string file = sourceFile(name);
        const auto kinds = kindsOfLines(file);
        bardolex_poet* poet = loadPoet(file);
        // 2147483725 is 2^31 + 77, so it and 4294967295 have the top bit set. The document's
        // "seed" must keep all 32 bits, while "number" is checked against bardolex_number.
        for (std::uint32_t seed : {0u, 1u, 77u, 2147483725u, 4294967295u}) {
            for (std::int32_t lines : {-1, 0, 1, 6, 40}) {
                for (std::int32_t width : {60, 0, 17, -1}) {
                    const std::string where = std::string(name) + " -S" + std::to_string(seed) +
                                              " -L" + std::to_string(lines) + " -W" +
                                              std::to_string(width);
                    const Given poem = compose(poet, seed, lines, width, false);
                    const Given explained = compose(poet, seed, lines, width, true);
                    // This stops the test before the parse when the two calls disagree, since
                    // parsing a text that is not JSON throws.
                    ASSERT_EQ(explained.status, poem.status) << where;
                    const auto document = nlohmann::json::parse(explained.text);
                    EXPECT_EQ(document["number"], bardolex_number(seed)) << where;
                    EXPECT_EQ(document["seed"], seed) << where;
                    std::string joined;
                    for (const auto& line : document["lines"]) {
                        joined += line["text"].get<std::string>();
                        ASSERT_FALSE(line["entries"].empty()) << where;
                        for (const auto& entry : line["entries"]) {
                            const auto found = kinds.find(entry["line"].get<int>());
                            // This has to be an ASSERT: `found` is dereferenced next, which the
                            // end iterator does not allow.
                            ASSERT_NE(found, kinds.end()) << where << ": " << entry.dump();
                            const std::vector<std::string>& allowed = found->second;
                            EXPECT_NE(std::find(allowed.begin(), allowed.end(),
                                                entry["kind"].get<std::string>()),
                                      allowed.end())
                                << where << ": " << entry.dump();
                        }
                    }
                    // The texts are joined with nothing between them, so each must carry its own
                    // line feeds, including any put in to keep to the width.
                    EXPECT_EQ(joined, poem.text) << where;
                    // The count is of lines composed, not of line feeds written: 40 gives 40 at
                    // every width, and both -1 and 0 give an empty array.
                    EXPECT_EQ(document["lines"].size(),
                              static_cast<std::size_t>(std::max(lines, 0)))
                        << where;
                }
            }
        }
        bardolex_close(poet);
    }
}

// After the rose and the king, seed 1 re-picks the king (1291394886 is even)
// and the rose (1914720637 is odd); both verbs fit, and 2078669041 picks the
// second, "weeps" on line 13 under the header on line 11. 407355683 is 83
// modulo 100: no exclamation.
TEST(ExplainTest, AOneLinePoemTracedByHand) {
    bardolex_poet* poet = loadPoet(sourceFile("tests/fixtures/sweep-poem.txt"));
    const Given explained = compose(poet, 1, 1, 60, true);
    // The poet is closed before the first ASSERT, so an early return cannot leave it open.
    bardolex_close(poet);
    ASSERT_EQ(explained.status, BARDOLEX_OK);
    // Both sides are parsed, so spacing and the order of keys do not matter, but the order of the
    // entries does.
    EXPECT_EQ(nlohmann::json::parse(explained.text), nlohmann::json::parse(R"({
        "number": 1, "seed": 1,
        "lines": [{"text": "The king weeps the rose.\n", "entries": [
            {"kind": "template", "line": 13}, {"kind": "header", "line": 11},
            {"kind": "subject", "line": 7, "pronoun": false},
            {"kind": "object", "line": 8, "pronoun": false}]}]})"));
}

// One entry of each kind: whatever the draws, each line's entries follow from
// its words. The king may carry his heart, as subject or object or both;
// "O" begins the lines that draw the exclamation; a phrase the same as on the
// line before is a pronoun.
TEST(ExplainTest, OneEntryOfEachKind) {
    const std::string file =
        "&EXCLAMATIONS\nO\n&ENDEXCLAMATIONS\n"                        // 1-3
        "&NOUNS\nthe king(he) /person/\n&ENDNOUNS\n"                  // 4-6
        "&VERBS\n/person/person/\n*sub greets *obj\n&ENDVERBS\n"      // 7-10
        "&QUALITIES\n/person/\nheart(it) /person/\n&ENDQUALITIES\n";  // 11-14
    bardolex_poet* poet = loadPoet(file);
    for (std::uint32_t seed = 0; seed < 200; ++seed) {
        const Given poem = compose(poet, seed, 8, -1, false);
        const auto document = nlohmann::json::parse(compose(poet, seed, 8, -1, true).text);
        // `at` is the offset in the plain poem where the next line must begin; ending at the
        // poem's size shows that no text was left out.
        std::size_t at = 0;
        for (const auto& line : document["lines"]) {
            const std::string text = line["text"];
            ASSERT_EQ(poem.text.substr(at, text.size()), text) << seed;
            at += text.size();
            const bool exclaimed = text.starts_with("O ");
            const std::string rest = text.substr(exclaimed ? 2 : 0);
            // The verb is found with a plain space on each side, so a sentence broken at either
            // space would fail here.
            const std::size_t greets = rest.find(" greets ");
            ASSERT_NE(greets, rest.npos) << text;
            const std::string subject = rest.substr(0, greets);
            // 8 is the length of " greets " and 2 drops the closing mark and the line feed. In
            // "The king greets him.\n", `greets` is 8 and the size 21, so 3 characters from 16
            // give "him".
            const std::string object = rest.substr(greets + 8, rest.size() - greets - 8 - 2);
            // The arrays are compared in order: template, header, any exclamation, then the
            // subject's entries and the object's.
            nlohmann::json expected = nlohmann::json::array(
                {{{"kind", "template"}, {"line", 9}}, {{"kind", "header"}, {"line", 8}}});
            if (exclaimed) expected.push_back({{"kind", "exclamation"}, {"line", 2}});
            const auto phrase = [&](const std::string& words, const char* role) {
                // "He" and "him" stand for the king alone, while "it" stands for his heart, so
                // "it" is both a pronoun and a quality. "His heart" written out is a quality but
                // no pronoun, and "the king" is neither.
                const bool pronoun = words == "He" || words == "he" || words == "him" ||
                                     words == "it" || words == "It";
                const bool quality =
                    words == "His heart" || words == "his heart" || words == "it" || words == "It";
                expected.push_back({{"kind", role}, {"line", 5}, {"pronoun", pronoun}});
                if (quality) {
                    expected.push_back({{"kind", "quality"}, {"line", 13}, {"of", role}});
                    expected.push_back({{"kind", "qualityHeader"}, {"line", 12}, {"of", role}});
                }
            };
            phrase(subject, "subject");
            phrase(object, "object");
            EXPECT_EQ(line["entries"], expected) << seed << ": " << text;
        }
        EXPECT_EQ(at, poem.text.size()) << seed;
    }
    bardolex_close(poet);
}

TEST(ExplainTest, AFailureIsComposesFailure) {
    // Nouns that no verb can take: the composer's own message.
    const std::string file =
        "&EXCLAMATIONS\nO\n&ENDEXCLAMATIONS\n&NOUNS\nthe rose(it) /thing/\n&ENDNOUNS\n"
        "&VERBS\n/person/person/\n*sub greets *obj\n&ENDVERBS\n&QUALITIES\n&ENDQUALITIES\n";
    // The file itself loads; only composing fails, as the one noun is a /thing/ and the one header
    // asks for /person/ on both sides.
    bardolex_poet* poet = loadPoet(file);
    const Given poem = compose(poet, 5, 6, 60, false);
    const Given explained = compose(poet, 5, 6, 60, true);
    EXPECT_EQ(poem.status, BARDOLEX_ERROR);
    EXPECT_EQ(explained.status, BARDOLEX_ERROR);
    EXPECT_EQ(explained.message, "Couldnt find nouns to fit any verb\n");
    EXPECT_EQ(explained.text, "");
    char* json = nullptr;
    // Misuse has its own status, apart from a failed poem. The first call has somewhere to put the
    // text but no poet, the second a valid poet but nowhere to put the text.
    EXPECT_EQ(bardolex_explain(nullptr, 1, 6, 60, &json, nullptr, nullptr), BARDOLEX_MISUSE);
    EXPECT_EQ(bardolex_explain(poet, 1, 6, 60, nullptr, nullptr, nullptr), BARDOLEX_MISUSE);
    bardolex_close(poet);
}

}  // namespace
}  // namespace bardolex
