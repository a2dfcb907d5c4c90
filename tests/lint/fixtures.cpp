#include "lint/fixtures.h"

#include <algorithm>
#include <filesystem>
#include <initializer_list>

namespace bardolex {

namespace {

using Lines = std::vector<std::string>;

// Lines 1 to 4 of every fixture.
const std::string kPreamble = "; a poet file\r\n\r\n;\r\n \t\r\n";
constexpr int kFirstLine = 5;

// A clean vocabulary: its lines are lines 5 to 19 of a fixture.
const Lines kClean = {
    "&EXCLAMATIONS",          //  5
    "O",                      //  6
    "&ENDEXCLAMATIONS",       //  7
    "&NOUNS",                 //  8
    "the king(he) /person/",  //  9
    "the rose(it) /thing/",   // 10
    "&ENDNOUNS",              // 11
    "&VERBS",                 // 12
    "/person/thing/",         // 13
    "*sub loves *obj",        // 14
    "&ENDVERBS",              // 15
    "&QUALITIES",             // 16
    "/person/",               // 17
    "heart(it) /thing/",      // 18
    "&ENDQUALITIES",          // 19
};

std::size_t at(int line) { return static_cast<std::size_t>(line - kFirstLine); }

Lines replaced(int line, const std::string& text, Lines lines = kClean) {
    lines[at(line)] = text;
    return lines;
}

// `texts` become lines `line`, `line` + 1, ...; the lines from `line` on move down.
Lines inserted(int line, std::initializer_list<std::string> texts, Lines lines = kClean) {
    lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(at(line)), texts);
    return lines;
}

Lines removed(int line, Lines lines = kClean) {
    lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(at(line)));
    return lines;
}

std::string file(const Lines& lines) {
    std::string text = kPreamble;
    for (const std::string& line : lines) text += line + "\r\n";
    return text;
}

// The findings, each a line of its own, then the summary.
std::string output(std::initializer_list<std::string> findings, const std::string& summary) {
    std::string text;
    for (const std::string& finding : findings) text += "poet.txt" + finding + "\n";
    return text + summary + "\n";
}

const std::string kKeywordRule =
    " but an ordinary line: a keyword stands alone on its line, in capitals, from the first "
    "column";
const std::string kOutside =
    " stands outside every section, so it is ignored; put \";\" in front of it to make it a "
    "comment";
const std::string kNeverShows =
    " fits no verb, as subject or as object: no verb header names one of its types, so it never "
    "shows in a poem";
const std::string kPlaceholders = ": write the placeholders where they belong";

std::vector<LintFixture> makeFixtures() {
    return {
        {"a clean vocabulary", file(kClean), output({}, "0 errors, 0 warnings"), 0},

        // Errors: what stops bardolex from loading the file.
        {"a missing keyword", file(removed(16)),
         output({": error: no line is exactly \"&QUALITIES\", which starts the qualities section "
                 "(bardolex: \"Couldnt find &QUALITIES\")"},
                "1 error, 0 warnings"),
         2},
        {"an indented keyword, to which the missing keyword's error points",
         file(replaced(16, " &QUALITIES")),
         output({": error: no line is exactly \"&QUALITIES\", which starts the qualities section; "
                 "line 16 comes close (bardolex: \"Couldnt find &QUALITIES\")",
                 ":16: warning: the line \" &QUALITIES\" is not the keyword \"&QUALITIES\"" +
                     kKeywordRule},
                "1 error, 1 warning"),
         2},
        {"a file without any type name",
         file({"&EXCLAMATIONS", "O", "&ENDEXCLAMATIONS", "&NOUNS", "the king(he)", "&ENDNOUNS",
               "&VERBS", "/", "*sub weeps for *obj", "&ENDVERBS", "&QUALITIES", "&ENDQUALITIES"}),
         output({": error: the file holds no type name, such as \"/person/\", outside its comments "
                 "(bardolex: \"Couldnt allocate 0 bytes\")",
                 ":9: error: the noun line \"the king(he)\" names no type: it holds no \"/\"; give "
                 "it a type tag such as \"/thing/\" (bardolex: \"No types found for verb\")",
                 ":12: error: the verb header \"/\" holds a single \"/\", so it names no type: "
                 "write the subject type and then the object type, as in \"/person/thing/\" "
                 "(bardolex: \"Corrupt verb data 2\")"},
                "3 errors, 0 warnings"),
         2},
        {"an empty exclamations section", file(removed(6)),
         output({":5: error: the exclamations section holds no line: write at least one "
                 "exclamation, such as \"O\" (bardolex: \"Dodgy exclamation data\")"},
                "1 error, 0 warnings"),
         2},
        {"exclamations that end before they start",
         file(replaced(7, "&EXCLAMATIONS", replaced(5, "&ENDEXCLAMATIONS"))),
         output({":5: error: \"&ENDEXCLAMATIONS\" comes before \"&EXCLAMATIONS\" (line 7), so the "
                 "exclamations section is empty (bardolex: \"Dodgy exclamation data\")",
                 ":6: warning: the line \"O\"" + kOutside},
                "1 error, 1 warning"),
         2},
        {"an empty nouns section", file(removed(9, removed(10))),
         output({":8: error: the nouns section holds no line: write at least one noun line, such "
                 "as \"the rose(it) /thing/\" (bardolex: \"No nouns found\")"},
                "1 error, 0 warnings"),
         2},
        {"an empty verbs section", file(removed(13, removed(14))),
         output({":12: error: the verbs section holds no line: write a verb header such as "
                 "\"/person/thing/\" and a template such as \"*sub loves *obj\" under it "
                 "(bardolex: \"There arent any verbs\")"},
                "1 error, 0 warnings"),
         2},
        {"a verbs section of headers only", file(removed(14)),
         output({":12: error: the verbs section holds verb headers only: write a template such as "
                 "\"*sub loves *obj\" under a header (bardolex: \"There arent any verbs\")"},
                "1 error, 0 warnings"),
         2},
        {"a template before the first verb header",
         file(replaced(14, "/person/thing/", replaced(13, "*sub loves *obj"))),
         output({":13: error: the template \"*sub loves *obj\" comes before the first verb header: "
                 "begin the verbs section with a header such as \"/person/thing/\" (bardolex: "
                 "\"corrupt verb data 1\")",
                 ":14: warning: the verb header \"/person/thing/\" has no template under it, so "
                 "it is not used"},
                "1 error, 1 warning"),
         2},
        {"a verb header with a space in front", file(replaced(13, " /person/thing/")),
         output({":13: error: the verb header \" /person/thing/\" begins with a space before its "
                 "first \"/\", so it names no subject type; write \"/person/thing/\" (bardolex: "
                 "\"Corrupt verb data 2\")"},
                "1 error, 0 warnings"),
         2},
        {"a verb header that lacks its last slash", file(replaced(13, "/person/thing")),
         output({":13: error: the verb header \"/person/thing\" names only one type, \"/person/\": "
                 "a verb header names the subject type and then the object type; write "
                 "\"/person/thing/\" (bardolex: \"Corrupt verb data 2\")"},
                "1 error, 0 warnings"),
         2},
        {"a template with a slash is a verb header", file(inserted(14, {"*sub loves and/or *obj"})),
         output(
             {":13: warning: the verb header \"/person/thing/\" has no template under it, so it "
              "is not used",
              ":14: error: the template \"*sub loves and/or *obj\" holds a \"/\", which makes it "
              "a verb header, and it names no subject or object type: take the \"/\" out "
              "(bardolex: \"Corrupt verb data 2\")"},
             "1 error, 1 warning"),
         2},
        {"a quality line where the first quality header belongs", file(removed(17)),
         output({":17: error: the qualities section begins with the quality line \"heart(it) "
                 "/thing/\": put a quality header such as \"/person/\" above it (bardolex: "
                 "\"Corrupt quality data\")"},
                "1 error, 0 warnings"),
         2},
        {"a quality header without its slashes", file(replaced(17, "person")),
         output({":17: error: the quality header \"person\" is not exactly a type name: write "
                 "\"/person/\" (bardolex: \"Failed to find type\")"},
                "1 error, 0 warnings"),
         2},
        {"a quality header without quality lines", file(inserted(19, {"/thing/"})),
         output(
             {":19: error: the quality header \"/thing/\" has no quality line under it: write at "
              "least one, or take the header out (bardolex: \"Couldnt allocate 0 bytes\")"},
             "1 error, 0 warnings"),
         2},
        {"a gender marker in capitals", file(replaced(9, "the king(He) /person/")),
         output({":9: error: the noun line \"the king(He) /person/\" has no gender marker: "
                 "\"(He)\" is none, as markers are in lower case; write \"(he)\" (bardolex: "
                 "\"Couldnt find genda of noun\")"},
                "1 error, 0 warnings"),
         2},
        {"a noun line with a single slash", file(replaced(10, "the rose(it) /thing")),
         output({":10: error: the noun line \"the rose(it) /thing\" names no type: it holds a "
                 "single \"/\"; give it a type tag such as \"/thing/\" (bardolex: \"No types "
                 "found for verb\")"},
                "1 error, 0 warnings"),
         2},
        {"a quality line without a gender marker", file(replaced(18, "heart(t) /thing/")),
         output({":18: error: the quality line \"heart(t) /thing/\" has no gender marker: write "
                 "one of (he), (she), (it), (they), (i), (we) right after its text (bardolex: "
                 "\"Couldnt find genda of noun\")"},
                "1 error, 0 warnings"),
         2},

        // Warnings: what the loader accepts silently.
        {"a verb whose types no noun or quality carries",
         file(inserted(15, {"/ghost/ghost/", "*sub fears *obj"})),
         output({":15: warning: no noun or quality carries the subject type \"/ghost/\" nor the "
                 "object type \"/ghost/\", so the template under this verb header can never be "
                 "used"},
                "0 errors, 1 warning"),
         1},
        {"nouns that fit no verb",
         file(inserted(11, {"the cloud(it) /sky/", "the star(it) /sky/"})),
         output({":11: warning: the noun \"the cloud\"" + kNeverShows,
                 ":12: warning: the noun \"the star\"" + kNeverShows},
                "0 errors, 2 warnings"),
         1},
        {"a type name written only once", file(inserted(11, {"the thorn(it) /thing/thng/"})),
         output(
             {":11: warning: the type name \"/thng/\" occurs only once in the file, so it may be "
              "misspelt; the nearest other name is \"/thing/\""},
             "0 errors, 1 warning"),
         1},
        {"a quality header for a type that no noun carries",
         file(inserted(19, {"/ghost/", "veil(it) /thing/ghost/"})),
         output({":19: warning: no noun carries the type \"/ghost/\", so the qualities under this "
                 "header never show"},
                "0 errors, 1 warning"),
         1},
        {"keyword look-alikes: wrong case, trailing text, a letter missing",
         file(inserted(20, {"&Nouns", "&VERBS again", "&ENDNOUN"})),
         output({":20: warning: the line \"&Nouns\" is not the keyword \"&NOUNS\"" + kKeywordRule,
                 ":21: warning: the line \"&VERBS again\" is not the keyword \"&VERBS\"" +
                     kKeywordRule,
                 ":22: warning: the line \"&ENDNOUN\" is not the keyword \"&ENDNOUNS\"" +
                     kKeywordRule},
                "0 errors, 3 warnings"),
         1},
        {"several gender markers", file(replaced(9, "the king(we) /person/ (he)")),
         output({":9: warning: the noun line holds several gender markers (\"(he)\", \"(we)\"); "
                 "\"(he)\" sets the gender, as the first found in the order (he), (she), (it), "
                 "(they), (i), (we)"},
                "0 errors, 1 warning"),
         1},
        {"a ( before the gender marker", file(replaced(9, "the (old) king(he) /person/")),
         output(
             {":9: warning: a \"(\" comes before the gender marker \"(he)\", and the text ends at "
              "the first \"(\": it is \"the \"; keep \"(\" out of the text"},
             "0 errors, 1 warning"),
         1},
        {"a type tag written twice", file(replaced(10, "the rose(it) /thing/thing/")),
         output(
             {":10: warning: the type tag \"/thing/\" is written more than once on this line; it "
              "counts once"},
             "0 errors, 1 warning"),
         1},
        {"templates without placeholders",
         file(inserted(15, {"*psub heart breaks for *obj"}, replaced(14, "weeps"))),
         output({":14: warning: the template \"weeps\" has no \"*sub\" nor \"*obj\", so it is used "
                 "as \"*sub weeps *obj\"" +
                     kPlaceholders,
                 ":15: warning: the template \"*psub heart breaks for *obj\" has no \"*sub\" "
                 "(\"*psub\" does not count), so it is used as \"*sub *psub heart breaks for "
                 "*obj\"" +
                     kPlaceholders},
                "0 errors, 2 warnings"),
         1},
        {"a line outside every section", file(inserted(8, {"Nouns follow"})),
         output({":8: warning: the line \"Nouns follow\"" + kOutside}, "0 errors, 1 warning"), 1},
        {"no pair of nouns fits any verb",
         file({"&EXCLAMATIONS", "O", "&ENDEXCLAMATIONS", "&NOUNS", "the king(he) /person/",
               "the rose(it) /thing/", "&ENDNOUNS", "&VERBS", "/person/ghost/", "*sub haunts *obj",
               "/ghost/thing/", "*sub haunts *obj", "&ENDVERBS", "&QUALITIES", "/person/",
               "heart(it) /thing/", "shade(it) /ghost/", "&ENDQUALITIES"}),
         output(
             {": warning: no verb fits any pair of nouns: no verb header has a subject type that "
              "some noun carries and an object type that some noun carries, so no poem can be "
              "written (bardolex: \"Couldnt find nouns to fit any verb\")"},
             "0 errors, 1 warning"),
         1},

        // Further warnings.
        {"a keyword written twice", file(inserted(20, {"&NOUNS"})),
         output({":20: warning: \"&NOUNS\" already stands on line 8, which counts; this one is an "
                 "ordinary line"},
                "0 errors, 1 warning"),
         1},
        {"a section inside another",
         file({"&EXCLAMATIONS", "O", "&NOUNS", "the king(he) /person/", "the rose(it) /thing/",
               "&ENDNOUNS", "&ENDEXCLAMATIONS", "&VERBS", "/person/thing/", "*sub loves *obj",
               "&ENDVERBS", "&QUALITIES", "/person/", "heart(it) /thing/", "&ENDQUALITIES"}),
         output({":7: warning: the keyword line \"&NOUNS\" lies inside the exclamations section "
                 "(lines 5 to 11), which takes it as an exclamation: sections must not overlap",
                 ":10: warning: the keyword line \"&ENDNOUNS\" lies inside the exclamations "
                 "section (lines 5 to 11), which takes it as an exclamation: sections must not "
                 "overlap"},
                "0 errors, 2 warnings"),
         1},
        {"a second quality group for a type", file(inserted(19, {"/person/", "soul(it) /thing/"})),
         output({":19: warning: the type \"/person/\" already has qualities under line 17; this "
                 "group replaces them"},
                "0 errors, 1 warning"),
         1},
        {"a verb header without templates", file(inserted(13, {"/thing/person/"})),
         output({":13: warning: the verb header \"/thing/person/\" has no template under it, so it "
                 "is not used"},
                "0 errors, 1 warning"),
         1},
        {"a verb header with a blank between its names", file(replaced(13, "/person/ /thing/")),
         output({":13: warning: the verb header \"/person/ /thing/\" holds 3 type names, not two: "
                 "its subject type is \"/person/\" and its object type \"/thing/\"; write the two "
                 "names alone, without a gap",
                 ":13: warning: the type name \"/ /\" occurs only once in the file: it is the gap "
                 "between two type tags written with a blank between them; write the tags without "
                 "the blank"},
                "0 errors, 2 warnings"),
         1},
        {"qualities that fit no verb",
         file(inserted(19, {"shade(it) /ghost/", "veil(it) /ghost/"})),
         output({":19: warning: the quality \"shade\"" + kNeverShows,
                 ":20: warning: the quality \"veil\"" + kNeverShows},
                "0 errors, 2 warnings"),
         1},
        {"a blank between the noun text and its marker",
         file(replaced(9, "the king (he) /person/")),
         output({":9: warning: the text \"the king \" ends with a blank, which shows in the poem: "
                 "write the gender marker right after the last word"},
                "0 errors, 1 warning"),
         1},
        {"a carriage return alone", file(replaced(6, "O\rAlas,")),
         output({":6: warning: a carriage return without a line feed after it ends no line: what "
                 "follows it is read as part of this line"},
                "0 errors, 1 warning"),
         1},
        {"a NUL byte", file(kClean) + std::string("\0&NOUNS\r\n", 9),
         output({":20: warning: a NUL byte ends the text here: nothing after it is read"},
                "0 errors, 1 warning"),
         1},
        {"qualities that end before they start",
         file(replaced(19, "&QUALITIES", replaced(16, "&ENDQUALITIES"))),
         output({":16: warning: \"&ENDQUALITIES\" comes before \"&QUALITIES\" (line 19), so the "
                 "qualities section is empty",
                 ":17: warning: the line \"/person/\"" + kOutside,
                 ":18: warning: the line \"heart(it) /thing/\"" + kOutside},
                "0 errors, 3 warnings"),
         1},
    };
}

}  // namespace

const std::vector<LintFixture>& lintFixtures() {
    static const std::vector<LintFixture> fixtures = makeFixtures();
    return fixtures;
}

std::vector<std::string> bundledVocabularies() {
    const std::filesystem::path source = BARDOLEX_SOURCE_DIR;
    std::vector<std::string> paths = {(source / "poet.txt").string()};
    std::vector<std::string> examples;
    for (const auto& entry : std::filesystem::directory_iterator(source / "examples")) {
        if (entry.path().extension() == ".txt") examples.push_back(entry.path().string());
    }
    std::sort(examples.begin(), examples.end());
    paths.insert(paths.end(), examples.begin(), examples.end());
    return paths;
}

}  // namespace bardolex
