// Loading a poet file as a user meets it: the built program run on a small
// poet file, its exact standard output and its exit status.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "support/program.h"

namespace bardolex {

namespace {

// The four sections of a small vocabulary, each one complete.
const std::string kExclamations = "&EXCLAMATIONS\nO\n&ENDEXCLAMATIONS\n";
const std::string kNouns = "&NOUNS\nthe king(he) /person/\nthe rose(it) /thing/\n&ENDNOUNS\n";
const std::string kVerbs = "&VERBS\n/person/thing/\n*sub loves *obj\n&ENDVERBS\n";
const std::string kQualities = "&QUALITIES\n/person/\nheart(it) /thing/\n&ENDQUALITIES\n";

// What a run writes after a complete load with -S5 -L0: the header line with
// the seed, the empty poem and the closing line feeds.
const std::string kLoaded = "\n 5 \n\n\n\n";
// The loader's own failures end with this line ...
const std::string kNotLoaded = "Couldnt load poet\n";
// ... a noun line or quality line that cannot be parsed with this one ...
const std::string kWentWrong = "It went wrong\n";
// ... and a request for zero bytes with the allocator's lines alone.
const std::string kZeroBytes = "Couldnt allocate 0 bytes\nRan out of memory\n";

struct Row {
    const char* name;
    std::optional<std::string> poet;  // none: no poet file is written
    std::string output;
    std::vector<std::string> options = {"-S5", "-L0"};
};

const Row kRows[] = {
    // Reading and type names.
    {"no poet file", std::nullopt, "Unable to open poet file\n" + kNotLoaded},
    {"an empty file", "", kZeroBytes},
    {"comments and blank lines only, a type name in a comment",
     "; the king(he) /person/\n\n \t \n;&NOUNS\n", kZeroBytes},
    {"keywords but only single slashes, so no type name before any keyword is looked for",
     kExclamations + "&NOUNS\nthe king(he) /person\n&ENDNOUNS\n", kZeroBytes},

    // Keywords: checked exclamations, nouns, verbs, qualities, start before end.
    {"no keyword of the exclamations", kNouns + kVerbs + kQualities,
     "Couldnt find &EXCLAMATIONS\n" + kNotLoaded},
    {"no &EXCLAMATIONS, and no &NOUNS either", "O\n&ENDEXCLAMATIONS\n" + kVerbs + kQualities,
     "Couldnt find &EXCLAMATIONS\n" + kNotLoaded},
    {"no &ENDEXCLAMATIONS, and no &ENDNOUNS either",
     "&EXCLAMATIONS\nO\n&NOUNS\nthe king(he) /person/\n" + kVerbs + kQualities,
     "Couldnt find &ENDEXCLAMATIONS\n" + kNotLoaded},
    {"no &NOUNS, and no verbs section either",
     kExclamations + "the king(he) /person/\n&ENDNOUNS\n" + kQualities,
     "Couldnt find &NOUNS\n" + kNotLoaded},
    {"an indented &NOUNS is no keyword",
     kExclamations + " &NOUNS\nthe king(he) /person/\n&ENDNOUNS\n" + kVerbs + kQualities,
     "Couldnt find &NOUNS\n" + kNotLoaded},
    {"no &ENDNOUNS, and no &ENDVERBS either",
     kExclamations + "&NOUNS\nthe king(he) /person/\n&VERBS\n/person/person/\n*sub loves *obj\n" +
         kQualities,
     "Couldnt find &ENDNOUNS\n" + kNotLoaded},
    {"no &VERBS, and no qualities section either",
     kExclamations + kNouns + "/person/thing/\n*sub loves *obj\n&ENDVERBS\n",
     "Couldnt find &VERBS\n" + kNotLoaded},
    {"no &ENDVERBS, and no &ENDQUALITIES either",
     kExclamations + kNouns +
         "&VERBS\n/person/thing/\n*sub loves *obj\n&QUALITIES\n/person/\nheart(it) /thing/\n",
     "Couldnt find &ENDVERBS\n" + kNotLoaded},
    {"no &QUALITIES",
     kExclamations + kNouns + kVerbs + "/person/\nheart(it) /thing/\n&ENDQUALITIES\n",
     "Couldnt find &QUALITIES\n" + kNotLoaded},
    {"no &ENDQUALITIES",
     kExclamations + kNouns + kVerbs + "&QUALITIES\n/person/\nheart(it) /thing/\n",
     "Couldnt find &ENDQUALITIES\n" + kNotLoaded},

    // Bodies that are empty or run backward.
    {"an empty exclamations body, reported before the missing qualities",
     "&EXCLAMATIONS\n&ENDEXCLAMATIONS\n" + kNouns + kVerbs,
     "Dodgy exclamation data\n" + kNotLoaded},
    {"the exclamations end before they start",
     "&ENDEXCLAMATIONS\nO\n&EXCLAMATIONS\n" + kNouns + kVerbs + kQualities,
     "Dodgy exclamation data\n" + kNotLoaded},
    {"an empty nouns body", kExclamations + "&NOUNS\n&ENDNOUNS\n" + kVerbs + kQualities,
     "No nouns found\n" + kNotLoaded},
    {"the first &ENDNOUNS stands before &NOUNS, a second one after it",
     kExclamations + "&ENDNOUNS\n&NOUNS\nthe king(he) /person/\nthe rose(it) /thing/\n&ENDNOUNS\n" +
         kVerbs + kQualities,
     "No nouns found\n" + kNotLoaded},
    {"an empty verbs body", kExclamations + kNouns + "&VERBS\n&ENDVERBS\n" + kQualities,
     "There arent any verbs\n" + kNotLoaded},
    {"a verbs body of headers only",
     kExclamations + kNouns + "&VERBS\n/person/thing/\n/thing/person/\n&ENDVERBS\n" + kQualities,
     "There arent any verbs\n" + kNotLoaded},
    {"the verbs end before they start",
     kExclamations + kNouns + "&ENDVERBS\n*sub loves *obj\n&VERBS\n" + kQualities,
     "There arent any verbs\n" + kNotLoaded},
    {"an empty qualities body", kExclamations + kNouns + kVerbs + "&QUALITIES\n&ENDQUALITIES\n",
     kLoaded},
    {"the qualities end before they start, a bad header between",
     kExclamations + kNouns + kVerbs + "&ENDQUALITIES\nperson\nheart(it) /thing/\n&QUALITIES\n",
     kLoaded},

    // Verb headers.
    {"the first verb body line is a template",
     kExclamations + kNouns +
         "&VERBS\n*sub loves *obj\n/person/thing/\n*sub fears *obj\n&ENDVERBS\n" + kQualities,
     "corrupt verb data 1\n" + kNotLoaded},
    {"a header naming one type",
     kExclamations + kNouns + "&VERBS\n/man/\n*sub loves *obj\n&ENDVERBS\n" + kQualities,
     "Subject = /man/\nCorrupt verb data 2\n" + kNotLoaded},
    {"a header with a space before its first slash: /man/ came first, so it is the object",
     kExclamations + kNouns + "&VERBS\n /man/woman/\n*sub loves *obj\n&ENDVERBS\n" + kQualities,
     "Object = /man/\nCorrupt verb data 2\n" + kNotLoaded},
    {"a header with a single slash",
     kExclamations + kNouns + "&VERBS\n/\n*sub loves *obj\n&ENDVERBS\n" + kQualities,
     "Corrupt verb data 2\n" + kNotLoaded},
    {"a bad header between two groups of templates",
     kExclamations + kNouns +
         "&VERBS\n/person/thing/\n*sub loves *obj\n/thing/\n*sub fades\n&ENDVERBS\n" + kQualities,
     "Subject = /thing/\nCorrupt verb data 2\n" + kNotLoaded},
    {"a bad header after the last template is never looked at",
     kExclamations + kNouns + "&VERBS\n/person/thing/\n*sub loves *obj\n/\n&ENDVERBS\n" +
         kQualities,
     kLoaded},

    // Quality headers.
    {"the first qualities body line holds a (",
     kExclamations + kNouns + kVerbs + "&QUALITIES\nheart(it) /thing/\n&ENDQUALITIES\n",
     "Corrupt quality data\n" + kNotLoaded},
    {"a quality header written without its slashes",
     kExclamations + kNouns + kVerbs + "&QUALITIES\nperson\nheart(it) /thing/\n&ENDQUALITIES\n",
     "Failed to find type\n" + kNotLoaded},
    {"a quality header right before &ENDQUALITIES",
     kExclamations + kNouns + kVerbs + "&QUALITIES\n/person/\n&ENDQUALITIES\n", kZeroBytes},
    {"a quality header right before another header",
     kExclamations + kNouns + kVerbs +
         "&QUALITIES\n/thing/\n/person/\nheart(it) /thing/\n&ENDQUALITIES\n",
     kZeroBytes},

    // Noun lines and quality lines.
    {"an upper-case (He) is no gender marker; the line is shown as prepared",
     kExclamations + "&NOUNS\n  the %s king(He) /person/ \t\r\nthe rose(it) /thing/\n&ENDNOUNS\n" +
         kVerbs + kQualities,
     "Trouble on line:\n  the %s king(He) /person/\nCouldnt find genda of noun\n" + kWentWrong},
    {"a quality line without a gender marker",
     kExclamations + kNouns + kVerbs + "&QUALITIES\n/person/\nheart(It) /thing/\n&ENDQUALITIES\n",
     "Trouble on line:\nheart(It) /thing/\nCouldnt find genda of noun\n" + kWentWrong},
    {"a noun line with a single slash",
     kExclamations + "&NOUNS\nthe king(he) /person\nthe rose(it) /thing/\n&ENDNOUNS\n" + kVerbs +
         kQualities,
     "No types found for verb\b" + kWentWrong},
    {"a quality line without a slash",
     kExclamations + kNouns + kVerbs + "&QUALITIES\n/person/\nheart(it)\n&ENDQUALITIES\n",
     "No types found for verb\b" + kWentWrong},
    {"the nouns enclose the exclamations, whose keyword becomes a noun line",
     "&NOUNS\nthe king(he) /person/\n" + kExclamations + "the rose(it) /thing/\n&ENDNOUNS\n" +
         kVerbs + kQualities,
     "Trouble on line:\n&EXCLAMATIONS\nCouldnt find genda of noun\n" + kWentWrong},

    // Files that load.
    {"the sections in reverse order", kQualities + kVerbs + kNouns + kExclamations, kLoaded},
    {"CR LF line ends, comments, blank lines and trailing blanks on keywords",
     ";poet\r\n&EXCLAMATIONS \t\r\nO\r\n\r\n&ENDEXCLAMATIONS\r\n&NOUNS\r\nthe king(he) /person/\r\n"
     "; the rose(he) /thing/\r\nthe rose(it) /thing/\r\n&ENDNOUNS  \r\n&VERBS\r\n/person/thing/\r\n"
     "*sub loves *obj\r\n&ENDVERBS\r\n  \t\r\n&QUALITIES\r\n/person/\r\nheart(it) /thing/\r\n"
     "&ENDQUALITIES",
     kLoaded},
    // One noun and one verb: every draw but the exclamation chance has one
    // outcome. From seed 5 the draws are 241355, 913028970, 14523489 and
    // 983668597; the last is 97 modulo 100, so there is no exclamation. The
    // lone word gets "*sub " in front and " *obj" behind it.
    {"a template without placeholders, traced as a one-line poem",
     kExclamations +
         "&NOUNS\nthe king(he) /person/\n&ENDNOUNS\n&VERBS\n/person/person/\nweeps\n&ENDVERBS\n"
         "&QUALITIES\n&ENDQUALITIES\n",
     "\n 5 \n\nThe king weeps the king.\n\n\n",
     {"-S5", "-L1"}},
    // The exclamations enclose the nouns, so their four lines are O, &NOUNS,
    // the noun line and &ENDNOUNS. From seed 3 the fourth draw, 1449194617,
    // is 17 modulo 100, so the line has an exclamation, and the fifth,
    // 1941039829, is 1 modulo 4: &NOUNS, whose "&" is not capitalised.
    {"the exclamations enclose the nouns, traced as a one-line poem",
     "&EXCLAMATIONS\nO\n&NOUNS\nthe king(he) /person/\n&ENDNOUNS\n&ENDEXCLAMATIONS\n"
     "&VERBS\n/person/person/\n*sub loves *obj\n&ENDVERBS\n&QUALITIES\n&ENDQUALITIES\n",
     "\n 3 \n\n&NOUNS the king loves the king.\n\n\n",
     {"-S3", "-L1"}},
};

TEST(LoaderTest, EachPoetFileGivesItsExactOutput) {
    for (const Row& row : kRows) {
        SCOPED_TRACE(row.name);
        TempDir dir;
        if (row.poet) dir.write("poet.txt", *row.poet);
        std::vector<std::string> arguments = {"poet.txt"};
        arguments.insert(arguments.end(), row.options.begin(), row.options.end());
        const ProgramResult result = runBardolex(arguments, dir.path());
        EXPECT_EQ(result.output, row.output);
        EXPECT_EQ(result.status, 1);
    }
}

}  // namespace

}  // namespace bardolex
