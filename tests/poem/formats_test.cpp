// Each format read back, JSON by a JSON parser and markdown rendered by
// cmark, holds the classic command's poems, byte for byte where the format
// can, over many seeds and shapes of the bundled vocabularies and of one
// full of characters that JSON and CommonMark treat as more than text.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "poem/poem_program.h"

namespace bardolex {

namespace {

// Every character that JSON escapes or CommonMark reads as markup, bytes
// that are no UTF-8 (each alone) and characters that are, at the start of
// lines, inside them and at their ends.
const std::string kOdd =
    "; odd: characters that JSON and CommonMark read as more than text\n"
    "&EXCLAMATIONS\nO <b>&amp;\nHey *you* _there_\n&ENDEXCLAMATIONS\n"
    "&NOUNS\n"
    "the \"quoted\" \\\\ king(he) /person/\n"
    "the rose_garden `code`(it) /thing/\n"
    "the caf\xe9 [link]: <x>(it) /thing/\n"
    "the tab\there(she) /person/\n"
    "the bell\x01 \xe2\x80\x94 \xf0\x9f\x8c\xb9(it) /thing/\n"
    "&ENDNOUNS\n"
    "&VERBS\n/person/thing/\n*sub loves *obj\n# *sub sings of *obj\n- *sub keeps *obj\n"
    "1. *sub has *obj\n2) *sub has *obj\n> *sub dreams of *obj\n    *sub waits for *obj\n"
    "=== *sub and *obj ===\n~~~ *sub ~~~ *obj\n+ *sub | *obj\n"
    "&ENDVERBS\n"
    "&QUALITIES\n/person/\nheart\xff\xfe(it) /thing/\n&ENDQUALITIES\n";

struct Shape {
    int lines;
    int width;
};
constexpr Shape kShapes[] = {{6, 60}, {12, 24}, {1, 0}, {0, 60}};
constexpr std::uint32_t kFirstSeed = 2147483630;  // across the top bit
constexpr int kSeeds = 40;

class PoemFormatsTest : public testing::TestWithParam<const char*> {
  protected:
    void SetUp() override {
        dir.write("poet.txt", sourceFile("poet.txt"));
        dir.write("sea.txt", sourceFile("examples/sea.txt"));
        dir.write("city.txt", sourceFile("examples/city.txt"));
        dir.write("odd.txt", kOdd);
    }

    // The classic poems of seeds kFirstSeed and on, for a shape.
    std::vector<std::string> classic(const Shape& shape) {
        std::vector<std::string> poems;
        for (int i = 0; i < kSeeds; ++i) {
            poems.push_back(classicPoem(GetParam(), kFirstSeed + static_cast<std::uint32_t>(i),
                                        shape.lines, shape.width, dir.path()));
        }
        return poems;
    }

    ProgramResult poems(const Shape& shape, const char* format) {
        return runPoem({GetParam(), "-s" + std::to_string(kFirstSeed),
                        "-n" + std::to_string(kSeeds), "-l" + std::to_string(shape.lines),
                        "-w" + std::to_string(shape.width), std::string("--format=") + format},
                       dir.path());
    }

    TempDir dir;
};

std::string shapeName(const Shape& shape) {
    return "-l" + std::to_string(shape.lines) + " -w" + std::to_string(shape.width);
}

TEST_P(PoemFormatsTest, TextIsThePoemsApartByAnEmptyLine) {
    for (const Shape& shape : kShapes) {
        SCOPED_TRACE(shapeName(shape));
        const std::vector<std::string> classics = classic(shape);
        std::string expected;
        for (std::size_t i = 0; i < classics.size(); ++i) {
            if (i > 0) expected += '\n';
            expected += classics[i];
        }
        const ProgramResult run = poems(shape, "text");
        EXPECT_EQ(run.status, 0) << run.errors;
        EXPECT_EQ(run.output, expected);
    }
}

void expectPoemObject(const nlohmann::json& poem, std::uint32_t seed, const std::string& bytes) {
    EXPECT_EQ(poem.size(), 4u);
    EXPECT_EQ(poem["number"], seed & 0x7FFFFFFFu);
    EXPECT_EQ(poem["seed"], seed);
    const std::string text = replacedPerByte(bytes);
    EXPECT_EQ(poem["text"], text);
    EXPECT_EQ(poem["lines"], nlohmann::json(linesOf(text)));
}

TEST_P(PoemFormatsTest, JsonIsOneDocumentOfThePoems) {
    for (const Shape& shape : kShapes) {
        SCOPED_TRACE(shapeName(shape));
        const std::vector<std::string> expected = classic(shape);
        const ProgramResult run = poems(shape, "json");
        ASSERT_EQ(run.status, 0) << run.errors;
        const nlohmann::json document = nlohmann::json::parse(run.output);
        EXPECT_EQ(document.size(), 2u);
        EXPECT_EQ(document["vocabulary"], GetParam());
        ASSERT_EQ(document["poems"].size(), expected.size());
        for (int i = 0; i < kSeeds; ++i) {
            expectPoemObject(document["poems"][i], kFirstSeed + static_cast<std::uint32_t>(i),
                             expected[static_cast<std::size_t>(i)]);
        }
    }
}

TEST_P(PoemFormatsTest, NdjsonIsOnePoemObjectALine) {
    for (const Shape& shape : kShapes) {
        SCOPED_TRACE(shapeName(shape));
        const std::vector<std::string> expected = classic(shape);
        const ProgramResult run = poems(shape, "ndjson");
        ASSERT_EQ(run.status, 0) << run.errors;
        ASSERT_TRUE(run.output.ends_with('\n'));
        const std::vector<std::string> objects = linesOf(run.output);
        ASSERT_EQ(objects.size(), expected.size());
        for (int i = 0; i < kSeeds; ++i) {
            expectPoemObject(nlohmann::json::parse(objects[static_cast<std::size_t>(i)]),
                             kFirstSeed + static_cast<std::uint32_t>(i),
                             expected[static_cast<std::size_t>(i)]);
        }
    }
}

std::string escapedHtml(const std::string& text) {
    std::string out;
    for (const char c : text) {
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            default:
                out += c;
        }
    }
    return out;
}

// cmark renders each poem as its heading and one paragraph whose lines are
// apart by hard line breaks: nothing of the poem was taken for markup.
TEST_P(PoemFormatsTest, MarkdownRendersEachPoemUnderItsNumberLineByLine) {
    for (const Shape& shape : kShapes) {
        SCOPED_TRACE(shapeName(shape));
        std::string expected;
        const std::vector<std::string> classics = classic(shape);
        for (int i = 0; i < kSeeds; ++i) {
            const std::uint32_t seed = kFirstSeed + static_cast<std::uint32_t>(i);
            expected += "<h2>" + std::to_string(seed & 0x7FFFFFFFu) + "</h2>\n";
            const std::vector<std::string> lines =
                linesOf(replacedPerByte(classics[static_cast<std::size_t>(i)]));
            if (lines.empty()) continue;
            expected += "<p>";
            for (std::size_t j = 0; j < lines.size(); ++j) {
                if (j > 0) expected += "<br />\n";
                expected += escapedHtml(lines[j]);
            }
            expected += "</p>\n";
        }
        const ProgramResult run = poems(shape, "markdown");
        ASSERT_EQ(run.status, 0) << run.errors;
        dir.write("poems.md", run.output);
        const ProgramResult rendered = runProgram(BARDOLEX_CMARK_BINARY, {"poems.md"}, dir.path());
        ASSERT_EQ(rendered.status, 0) << rendered.errors;
        EXPECT_EQ(rendered.output, expected);
    }
}

INSTANTIATE_TEST_SUITE_P(Vocabularies, PoemFormatsTest,
                         testing::Values("poet.txt", "sea.txt", "city.txt", "odd.txt"),
                         [](const testing::TestParamInfo<const char*>& info) {
                             const std::string name = info.param;
                             return name.substr(0, name.find('.'));
                         });

// The path in "vocabulary" is the only text the file does not give: its
// bytes that are no UTF-8 are replaced as Unicode recommends, one U+FFFD for
// each maximal ill-formed part.
TEST(PoemJsonTest, BytesThatAreNoUtf8BecomeReplacementCharacters) {
    TempDir dir;
    struct Row {
        std::string name;
        std::string json;  // the name as the JSON document gives it
    };
    const Row rows[] = {
        {"plain", "\"./plain\""},
        {"caf\xc3\xa9", "\"./caf\xc3\xa9\""},
        {"caf\xe9", "\"./caf\xEF\xBF\xBD\""},
        {"cut\xe2\x82", "\"./cut\xEF\xBF\xBD\""},                // a character cut short
        {"cut\xe2\x82x", "\"./cut\xEF\xBF\xBDx\""},              // the same inside a name
        {"over\xc0\xaf", "\"./over\xEF\xBF\xBD\xEF\xBF\xBD\""},  // an overlong form
        {"sur\xed\xa0\x80", "\"./sur\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\""},  // a surrogate
        {"far\xf4\x90\x80\x80", "\"./far\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\""},
        {"four\xf0\x9f\x8c", "\"./four\xEF\xBF\xBD\""},
        {"quote\"back\\slash\ttab\x1f", "\"./quote\\\"back\\\\slash\\ttab\\u001f\""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.json);
        dir.write(row.name, sourceFile("poet.txt"));
        const ProgramResult run = runPoem({"-fjson", "-s1", "-l1", "./" + row.name}, dir.path());
        ASSERT_EQ(run.status, 0) << run.errors;
        const std::string start = "{\"vocabulary\": ";
        ASSERT_EQ(run.output.compare(0, start.size(), start), 0);
        EXPECT_EQ(run.output.substr(start.size(), row.json.size()), row.json);
        const std::string name = nlohmann::json::parse(run.output)["vocabulary"];
        EXPECT_EQ(name, nlohmann::json::parse(row.json).get<std::string>());
    }
}

}  // namespace

}  // namespace bardolex
