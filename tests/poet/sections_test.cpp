#include "poet/sections.h"

#include <gtest/gtest.h>

#include <string>

#include "support/model.h"

namespace bardolex {

namespace {

std::string described(const std::string& text) {
    BlockRegistry blocks;
    const std::string model = describe(loadText(blocks, text));
    releaseAll(blocks);
    return model;
}

// The example vocabulary, its sections in the usual order.
const std::string kKing =
    "&EXCLAMATIONS\nO\n&ENDEXCLAMATIONS\n"
    "&NOUNS\nthe king(he) /person/\nthe rose(it) /thing/\n&ENDNOUNS\n"
    "&VERBS\n/person/thing/\n*sub loves *obj\n&ENDVERBS\n"
    "&QUALITIES\n/person/\nheart(it) /thing/\n&ENDQUALITIES\n";

const std::string kKingModel =
    "types /thing/ /person/\n"
    "exclamation \"O\"\n"
    "noun \"the king\" he /person/\n"
    "noun \"the rose\" it /thing/\n"
    "verb \"*sub loves *obj\" /person/ -> /thing/\n"
    "quality /person/ \"heart\" it /thing/\n";

TEST(SectionsTest, LoadsTheExampleVocabulary) { EXPECT_EQ(described(kKing), kKingModel); }

TEST(SectionsTest, LayoutsThatLoadToTheSameModel) {
    struct Row {
        const char* name;
        std::string text;
    };
    const Row rows[] = {
        {"CR LF line ends",
         "&EXCLAMATIONS\r\nO\r\n&ENDEXCLAMATIONS\r\n&NOUNS\r\nthe king(he) /person/\r\n"
         "the rose(it) /thing/\r\n&ENDNOUNS\r\n&VERBS\r\n/person/thing/\r\n*sub loves *obj\r\n"
         "&ENDVERBS\r\n&QUALITIES\r\n/person/\r\nheart(it) /thing/\r\n&ENDQUALITIES\r\n"},
        {"comments, blank lines and trailing blanks",
         "; a comment /hidden/\n\n&EXCLAMATIONS  \nO\t\n&ENDEXCLAMATIONS\n  \n&NOUNS\n"
         "the king(he) /person/ \n;\nthe rose(it) /thing/\n&ENDNOUNS\n&VERBS\n/person/thing/\n"
         "*sub loves *obj   \n&ENDVERBS\n&QUALITIES\n/person/\nheart(it) /thing/\n&ENDQUALITIES"},
        {"a NUL ends the text", kKing + std::string("\0&NOUNS\n/more/\n", 15)},
        {"a header after the last template",
         "&EXCLAMATIONS\nO\n&ENDEXCLAMATIONS\n&NOUNS\nthe king(he) /person/\nthe rose(it) /thing/\n"
         "&ENDNOUNS\n&VERBS\n/person/thing/\n*sub loves *obj\n/person/\n&ENDVERBS\n"
         "&QUALITIES\n/person/\nheart(it) /thing/\n&ENDQUALITIES\n"},
    };
    for (const Row& row : rows) EXPECT_EQ(described(row.text), kKingModel) << row.name;
}

TEST(SectionsTest, SectionsInAnyOrderLoadAlike) {
    // /person/ still comes before /thing/, so even the types agree.
    const std::string reversed =
        "&QUALITIES\n/person/\nheart(it) /thing/\n&ENDQUALITIES\n"
        "&VERBS\n/person/thing/\n*sub loves *obj\n&ENDVERBS\n"
        "&NOUNS\nthe king(he) /person/\nthe rose(it) /thing/\n&ENDNOUNS\n"
        "&EXCLAMATIONS\nO\n&ENDEXCLAMATIONS\n";
    EXPECT_EQ(described(reversed),
              "types /thing/ /person/\n"
              "exclamation \"O\"\n"
              "noun \"the king\" he /person/\n"
              "noun \"the rose\" it /thing/\n"
              "verb \"*sub loves *obj\" /person/ -> /thing/\n"
              "quality /person/ \"heart\" it /thing/\n");
}

TEST(SectionsTest, VerbHeadersNameSubjectAndObject) {
    const std::string nouns =
        "&EXCLAMATIONS\nO\n&ENDEXCLAMATIONS\n&QUALITIES\n&ENDQUALITIES\n"
        "&NOUNS\nx(it) /man/woman/\n&ENDNOUNS\n";
    struct Row {
        const char* header;
        const char* verb;
    };
    // Types: /woman/ 0, /man/ 1, then the header's new names in front.
    const Row rows[] = {
        {"/man/woman/", "verb \"*sub a *obj\" /man/ -> /woman/\n"},
        {"/woman/man/", "verb \"*sub a *obj\" /woman/ -> /man/\n"},
        {"/man/man/", "verb \"*sub a *obj\" /man/ -> /man/\n"},
        // Of / / and /woman/, the one seen first in the file has the
        // higher index: / / is new here, so /woman/ wins.
        {"/man/ /woman/", "verb \"*sub a *obj\" /man/ -> /woman/\n"},
        // Of several object candidates, the highest index wins: /man/.
        {"/woman/woman/man/", "verb \"*sub a *obj\" /woman/ -> /man/\n"},
        {"/woman/man/woman/", "verb \"*sub a *obj\" /woman/ -> /man/\n"},
    };
    for (const Row& row : rows) {
        const std::string model =
            described(nouns + "&VERBS\n" + row.header + "\n*sub a *obj\n&ENDVERBS\n");
        EXPECT_NE(model.find(row.verb), std::string::npos) << row.header << "\n" << model;
    }
    // A gap first seen before /woman/ is the object.
    const std::string gapFirst =
        described("/man/ /woman/\n" + nouns + "&VERBS\n/man/ /woman/\n*sub a *obj\n&ENDVERBS\n");
    EXPECT_NE(gapFirst.find("verb \"*sub a *obj\" /man/ -> / /\n"), std::string::npos) << gapFirst;
}

TEST(SectionsTest, TemplatesAreCompleted) {
    // The templates are looked at 64 bytes a step from the first one on:
    // with the first one longer a byte at a time, every later placeholder
    // and template end stands at every place in a step. Placeholders cut
    // short by the template's end, or on a header, complete nothing. A line
    // of one "/" before them, which holds no name, makes the body's headers
    // told by their slashes rather than by their names, to the same model.
    for (std::size_t longer = 0; longer < 64; ++longer) {
        const std::string first = std::string(longer, 'w') + "weeps";
        const std::string text =
            "&EXCLAMATIONS\nO\n&ENDEXCLAMATIONS\n&QUALITIES\n&ENDQUALITIES\n"
            "&NOUNS\nx(it) /a/\n&ENDNOUNS\n"
            "&VERBS\n/a/a/\n" +
            first +
            "\n*psub eyes and *pobj\n*sub sees *obj\n*obj only\n*sub "
            "only\n0123456789abcdef0123456789abc*sub across\n"
            "a long way before the template names *obj\nends on *su\n/a/a/ *sub\n*ob"
            "\n&ENDVERBS";
        const std::string model =
            "types /a/\n"
            "exclamation \"O\"\n"
            "noun \"x\" it /a/\n"
            "verb \"*sub " +
            first +
            " *obj\" /a/ -> /a/\n"
            "verb \"*sub *psub eyes and *pobj *obj\" /a/ -> /a/\n"
            "verb \"*sub sees *obj\" /a/ -> /a/\n"
            "verb \"*sub *obj only\" /a/ -> /a/\n"
            "verb \"*sub only *obj\" /a/ -> /a/\n"
            "verb \"0123456789abcdef0123456789abc*sub across *obj\" /a/ -> /a/\n"
            "verb \"*sub a long way before the template names *obj\" /a/ -> /a/\n"
            "verb \"*sub ends on *su *obj\" /a/ -> /a/\n"
            "verb \"*sub *ob *obj\" /a/ -> /a/\n";
        EXPECT_EQ(described(text), model) << longer;
        EXPECT_EQ(described("a / alone\n" + text), model) << longer;
    }
}

TEST(SectionsTest, BodiesTakeEveryLineBetweenTheirKeywords) {
    // The first of a repeated keyword counts; the exclamations enclose the
    // nouns and take their keywords; blanks at the front of a line stay.
    const std::string text =
        "&EXCLAMATIONS\n  ah\n&NOUNS\nx(it) /a/\n&ENDNOUNS\n&EXCLAMATIONS\n&ENDEXCLAMATIONS\n"
        "&ENDEXCLAMATIONS\n&VERBS\n/a/a/\n*sub is *obj\n&ENDVERBS\n"
        "&QUALITIES\n/a/\nq(she) /a/\n/a/\nr(we) /a/\ns(i) /a/\n&ENDQUALITIES\n";
    EXPECT_EQ(described(text),
              "types /a/\n"
              "exclamation \"  ah\"\n"
              "exclamation \"&NOUNS\"\n"
              "exclamation \"x(it) /a/\"\n"
              "exclamation \"&ENDNOUNS\"\n"
              "exclamation \"&EXCLAMATIONS\"\n"
              "noun \"x\" it /a/\n"
              "verb \"*sub is *obj\" /a/ -> /a/\n"
              "quality /a/ \"r\" we /a/\n"
              "quality /a/ \"s\" i /a/\n");
}

TEST(SectionsTest, KeywordsAreFoundPastManyLinesThatBeginWithAnAmpersand) {
    // The keywords are looked for among the lines that begin with "&", of
    // which discovery keeps the first few: past them, in the whole table.
    for (const int exclamations : {1, 8, 9, 40}) {
        std::string text = "&EXCLAMATIONS\n";
        std::string model = "types /a/\n";
        for (int i = 0; i < exclamations; ++i) {
            text += "&oh" + std::to_string(i) + "\n";
            model += "exclamation \"&oh" + std::to_string(i) + "\"\n";
        }
        text +=
            "&ENDEXCLAMATIONS\n&NOUNS\nx(it) /a/\n&ENDNOUNS\n&VERBS\n/a/a/\n*sub is *obj\n"
            "&ENDVERBS\n&QUALITIES\n&ENDQUALITIES";
        model += "noun \"x\" it /a/\nverb \"*sub is *obj\" /a/ -> /a/\n";
        EXPECT_EQ(described(text), model) << exclamations;
    }
}

TEST(SectionsTest, ALineTwoSectionsReadIsTheSameForBoth) {
    // A noun's text is its line up to the "(": the line itself must not
    // lose the rest where another section reads it too.
    struct Row {
        const char* name;
        std::string text;
        std::string model;
    };
    const Row rows[] = {
        {"a noun line that is a verb header",
         "&EXCLAMATIONS\nO\n&ENDEXCLAMATIONS\n"
         "&VERBS\n/a/ x(it) /a/\n*sub is *obj\n&NOUNS\n/a/ x(it) /a/\n&ENDNOUNS\n&ENDVERBS\n"
         "&QUALITIES\n&ENDQUALITIES\n",
         "types / x(it) / /a/\n"
         "exclamation \"O\"\n"
         "noun \"/a/ x\" it / x(it) / /a/\n"
         "verb \"*sub is *obj\" /a/ -> /a/\n"
         "verb \"*sub &NOUNS *obj\" /a/ -> /a/\n"
         "verb \"*sub &ENDNOUNS *obj\" /a/ -> /a/\n"},
        {"a quality line that is an exclamation",
         "&EXCLAMATIONS\n&QUALITIES\n/a/\nq(she) /a/\n&ENDQUALITIES\n&ENDEXCLAMATIONS\n"
         "&NOUNS\nx(it) /a/\n&ENDNOUNS\n&VERBS\n/a/a/\n*sub is *obj\n&ENDVERBS\n",
         "types /a/\n"
         "exclamation \"&QUALITIES\"\n"
         "exclamation \"/a/\"\n"
         "exclamation \"q(she) /a/\"\n"
         "exclamation \"&ENDQUALITIES\"\n"
         "noun \"x\" it /a/\n"
         "verb \"*sub is *obj\" /a/ -> /a/\n"
         "quality /a/ \"q\" she /a/\n"},
        {"a type name across the noun's \"(\"",
         "&EXCLAMATIONS\nO\n&ENDEXCLAMATIONS\n&NOUNS\nx /y(it) /z/\n&ENDNOUNS\n"
         "&VERBS\n/y(it) /z/\n*sub is *obj\n&ENDVERBS\n&QUALITIES\n&ENDQUALITIES\n",
         "types /z/ /y(it) /\n"
         "exclamation \"O\"\n"
         "noun \"x /y\" it /z/ /y(it) /\n"
         "verb \"*sub is *obj\" /y(it) / -> /z/\n"},
    };
    for (const Row& row : rows) EXPECT_EQ(described(row.text), row.model) << row.name;
}

}  // namespace

}  // namespace bardolex
