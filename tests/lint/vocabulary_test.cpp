/*
 * Checks two searches over hand-built vocabularies: one for words and verb headers that can never
 * meet, the other for subject types whose words need both verb forms. Each test turns the findings
 * into a short text through a helper and compares it with the text its table row expects, so
 * missing, extra and reordered findings all fail. No file is parsed: types are plain numbers, and
 * the line numbers given to nouns and headers serve as their names in the second test.
 */
#include "lint/vocabulary.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace bardolex {

namespace {

// Types 0 to 3; each noun and quality names its line and its types only.
VocabularyNoun noun(std::int32_t line, std::vector<std::int32_t> types,
                    Gender gender = Gender::It) {
    // The line goes into the text, so noun(5, ...) is "n5" and an expected "7:n1/n2" can be traced
    // back to its nouns.
    return VocabularyNoun{line, "n" + std::to_string(line), std::move(types), gender};
}

// One template is the default because a header with 0 templates counts in neither search; the rows
// that test this pass the 0 themselves.
VocabularyVerbs verbs(std::int32_t header, std::int32_t subject, std::int32_t object,
                      std::int32_t templates = 1) {
    return VocabularyVerbs{header, VerbHeader{subject, object}, templates};
}

// One problem a word: "verbs0:so" (both types uncarried), "noun1", "quality0.1", "owner2", "pairs".
std::string described(const Vocabulary& vocabulary) {
    std::string text;
    for (const FitProblem& problem : findFitProblems(vocabulary, 4)) {
        if (!text.empty()) text += " ";
        // There is no default: a kind without a case here would add nothing but the separating
        // blank, so a new kind needs its own word.
        switch (problem.kind) {
            // Items are indexes from 0, not lines: with verbs(3, 0, 1), verbs(4, 0, 2) and no
            // carrier of type 2, the second header gives "verbs1:o".
            case FitProblem::UnusableVerbs:
                text += "verbs" + std::to_string(problem.item) + ":" +
                        (problem.subject ? "s" : "") + (problem.object ? "o" : "");
                break;
            case FitProblem::UnfitNoun:
                text += "noun" + std::to_string(problem.item);
                break;
            case FitProblem::UnfitQuality:
                text += "quality" + std::to_string(problem.item) + "." +
                        std::to_string(problem.quality);
                break;
            case FitProblem::UnownedQualities:
                text += "owner" + std::to_string(problem.item);
                break;
            // This kind concerns the vocabulary as a whole and so has no index. A type carried by
            // a quality satisfies a header but makes no noun pair: one noun of type 0 and a
            // quality of type 1 under verbs(3, 0, 1) give "pairs" alone.
            case FitProblem::NoPairFits:
                text += "pairs";
                break;
        }
    }
    return text;
}

TEST(FindFitProblemsTest, HowNounsQualitiesAndVerbsMeet) {
    struct Row {
        const char* name;
        Vocabulary vocabulary;
        std::string problems;
    };
    // A noun may pair with itself: n1 of type 0 is enough for verbs(3, 0, 0), so that row expects
    // no "pairs".
    const Row rows[] = {
        {"every noun fits the one verb", {{noun(1, {0}), noun(2, {1})}, {verbs(3, 0, 1)}, {}}, ""},
        {"a verb whose object type nothing carries",
         {{noun(1, {0}), noun(2, {1})}, {verbs(3, 0, 1), verbs(4, 0, 2)}, {}},
         "verbs1:o"},
        {"both types of a verb uncarried, and so no pair fits",
         {{noun(1, {0})}, {verbs(3, 0, 0), verbs(4, 2, 3)}, {}},
         "verbs1:so"},
        {"a header without templates counts for nothing",
         {{noun(1, {0}), noun(2, {1})}, {verbs(3, 0, 1), verbs(4, 2, 2, 0)}, {}},
         ""},
        {"a noun without a verb",
         {{noun(1, {0}), noun(2, {1}), noun(5, {2, 3})}, {verbs(3, 0, 1)}, {}},
         "noun2"},
        {"a quality carries the object type, but the composer needs a noun pair",
         {{noun(1, {0})}, {verbs(3, 0, 1)}, {{4, 0, {noun(5, {1})}, false}}},
         "pairs"},
        {"a quality without a verb",
         {{noun(1, {0}), noun(2, {1})},
          {verbs(3, 0, 1)},
          {{4, 0, {noun(5, {1}), noun(6, {3})}, false}}},
         "quality0.1"},
        {"qualities of a type that no noun carries do not count",
         {{noun(1, {0}), noun(2, {1})},
          {verbs(3, 0, 1), verbs(7, 0, 2)},
          {{4, 3, {noun(5, {2})}, false}}},
         "verbs1:o owner0"},
        {"a replaced group does not count and gets no word",
         {{noun(1, {0}), noun(2, {1})},
          {verbs(3, 0, 1), verbs(7, 0, 2)},
          {{4, 0, {noun(5, {2})}, true}, {8, 0, {noun(9, {1})}, false}}},
         "verbs1:o"},
        {"a group whose header names no type gets no word",
         {{noun(1, {0}), noun(2, {1})}, {verbs(3, 0, 1)}, {{4, -1, {noun(5, {3})}, false}}},
         ""},
    };
    for (const Row& row : rows) EXPECT_EQ(described(row.vocabulary), row.problems) << row.name;
}

// "header:singular/plural" for each clash, by the nouns' texts, a quality
// marked with "q".
std::string clashes(const Vocabulary& vocabulary) {
    std::string text;
    for (const NumberClash& clash : findNumberClashes(vocabulary, 4)) {
        if (!text.empty()) text += " ";
        // The clash holds an index into the verb headers; the text shows that header's line
        // instead.
        text += std::to_string(vocabulary.verbs[clash.verbs].header) + ":" + clash.singular->text +
                (clash.singularIsQuality ? "q" : "") + "/" + clash.plural->text +
                (clash.pluralIsQuality ? "q" : "");
    }
    return text;
}

TEST(FindNumberClashesTest, SubjectsThatNeedBothVerbForms) {
    struct Row {
        const char* name;
        Vocabulary vocabulary;
        std::string clashes;
    };
    const Gender they = Gender::They;
    const Gender he = Gender::He;
    // He, She and It take one verb form, I, We and They the other. In the second row n5, n2 and n1
    // stand out of order, and the words named are those of the lowest lines, n1 (She) and n2 (We);
    // headers 7 and 8 share subject type 0, so only 7 is named.
    const Row rows[] = {
        {"one kind a subject type",
         {{noun(1, {0}, he), noun(2, {1}, they)}, {verbs(3, 0, 1)}, {}},
         ""},
        {"both kinds, named once for its first header, first of each kind by line",
         {{noun(5, {0}, he), noun(2, {0}, Gender::We), noun(1, {0}, Gender::She), noun(6, {1})},
          {verbs(7, 0, 1), verbs(8, 0, 0)},
          {}},
         "7:n1/n2"},
        {"both kinds of an object type only",
         {{noun(1, {0}), noun(2, {1}, he), noun(3, {1}, Gender::I)}, {verbs(4, 0, 1)}, {}},
         ""},
        {"a quality that can be attached counts",
         {{noun(1, {0}, he), noun(2, {1})},
          {verbs(3, 1, 0)},
          {{4, 0, {noun(5, {1}, they)}, false}}},
         "3:n2/n5q"},
        {"a replaced group does not count",
         {{noun(1, {0}, he), noun(2, {1})},
          {verbs(3, 1, 0)},
          {{4, 0, {noun(5, {1}, they)}, true}, {6, 0, {noun(7, {1})}, false}}},
         ""},
        {"a header without templates, or whose object nothing carries, does not count",
         {{noun(1, {0}, he), noun(2, {0}, they)}, {verbs(3, 0, 0, 0), verbs(4, 0, 3)}, {}},
         ""},
    };
    for (const Row& row : rows) EXPECT_EQ(clashes(row.vocabulary), row.clashes) << row.name;
}

}  // namespace

}  // namespace bardolex
