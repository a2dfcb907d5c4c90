// The fixtures of warnings: what the loader accepts silently.
#include "lint/fixtures.h"

namespace bardolex {

namespace fixture {

namespace {

const std::string kKeywordRule =
    " but an ordinary line: a keyword stands alone on its line, in capitals, without blanks, "
    "from the first column";
const std::string kOutside =
    " stands outside every section, so it is ignored; put \";\" in front of it to make it a "
    "comment";
const std::string kNeverShows =
    " fits no verb, as subject or as object: no verb header names one of its types, so it never "
    "shows in a poem";
// Ends the message for a template that lacks "*sub", "*obj" or both. Before it, the message quotes
// the template as completed: a missing "*sub" goes in front and a missing "*obj" at the end, set
// off by a blank. So "weeps" turns into "*sub weeps *obj", while "*psub heart breaks for *obj"
// only gains "*sub" in front, because "*psub" does not count as the subject. Like its neighbours
// it is a std::string and not a bare literal, because the messages are joined with +, which C++
// does not define for two string literals.
const std::string kPlaceholders = ": write the placeholders where they belong";
// The middle of the message for a line that begins with a space or tab; each use adds ": take it
// out" after it. It is expected for a noun, a template and an exclamation, but not for a quality:
// "  heart(it) /thing/" is told only that its blanks show in the poem. A new row must keep that
// difference. The words around it change with what is found: one space is "a space, which shows",
// two are "blanks, which show" with "take them out", and a tab is named as a tab and quoted as \t.
const std::string kNoCapital = " and keeps the line it begins from starting with a capital";
const std::string kComma =
    ", and the poem ends every line with a comma (the last with a period), so the line shows ";

}  // namespace

std::vector<LintFixture> warningFixtures() {
    return {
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
        {"a verb header whose names keep both their slashes", file(replaced(13, "/person//thing/")),
         output({":13: warning: the verb header \"/person//thing/\" holds 3 type names, not two: "
                 "its subject type is \"/person/\" and its object type \"/thing/\"; write the two "
                 "names alone, without a gap",
                 ":13: warning: the type name \"//\" occurs only once in the file: it is the gap "
                 "between two type tags written each with both its slashes; neighbouring tags "
                 "share one, as in \"/person/thing/\""},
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
        {"a NUL byte", file(clean()) + std::string("\0&NOUNS\r\n", 9),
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
        {"a type name nothing like any other", file(inserted(11, {"the robot(it) /thing/robots/"})),
         output({":11: warning: the type name \"/robots/\" occurs only once in the file, so it "
                 "may be misspelt"},
                "0 errors, 1 warning"),
         1},
        {"a misspelt type name, with what it breaks as notes", file(replaced(13, "/person/thnig/")),
         output({":13: warning: the type name \"/thnig/\" occurs only once in the file, so it may "
                 "be misspelt; the nearest other name is \"/thing/\"",
                 ":13: note: no noun or quality carries the object type \"/thnig/\", so the "
                 "template under this verb header can never be used",
                 ":10: note: the noun \"the rose\"" + kNeverShows,
                 ":18: note: the quality \"heart\"" + kNeverShows,
                 ": note: no verb fits any pair of nouns: no verb header has a subject type that "
                 "some noun carries and an object type that some noun carries, so no poem can be "
                 "written (bardolex: \"Couldnt find nouns to fit any verb\")"},
                "0 errors, 1 warning"),
         1},
        {"a byte-order mark before a comment", "\xEF\xBB\xBF" + file(clean()),
         output({":1: warning: the file starts with a UTF-8 byte-order mark (bytes EF BB BF), "
                 "which is read as text: save the file without it",
                 ":1: note: with it, this line is not a comment but an ordinary line"},
                "0 errors, 1 warning"),
         1},
        {"a second nouns section",
         file(inserted(20, {"&NOUNS", "the queen(she) /person/", "&ENDNOUNS"})),
         output({":20: warning: a second nouns section starts here, but only the first one (lines "
                 "8 to 11) is read, so the lines of this one are ignored: move them into the "
                 "first"},
                "0 errors, 1 warning"),
         1},
        {"a noun line that begins with a tab", file(replaced(9, "\tthe king(he) /person/")),
         output({":9: warning: the noun line \"\\tthe king(he) /person/\" begins with a tab, "
                 "which shows in the poem" +
                 kNoCapital + ": take it out"},
                "0 errors, 1 warning"),
         1},
        {"a quality line that begins with blanks", file(replaced(18, "  heart(it) /thing/")),
         output({":18: warning: the quality line \"  heart(it) /thing/\" begins with blanks, "
                 "which show in the poem: take them out"},
                "0 errors, 1 warning"),
         1},
        {"a template and an exclamation that begin with a space",
         file(replaced(14, " *sub loves *obj", replaced(6, " O"))),
         output({":6: warning: the exclamation \" O\" begins with a space, which shows in the "
                 "poem" +
                     kNoCapital + ": take it out",
                 ":14: warning: the template \" *sub loves *obj\" begins with a space, which "
                 "shows in the poem" +
                     kNoCapital + ": take it out"},
                "0 errors, 2 warnings"),
         1},
        {"templates that end in punctuation",
         file(inserted(15, {"*sub gives *obj up!"}, replaced(14, "*sub loves *obj."))),
         output({":14: warning: the template \"*sub loves *obj.\" ends with \".\"" + kComma +
                     "\".,\": take the \".\" out",
                 ":15: warning: the template \"*sub gives *obj up!\" ends with \"!\"" + kComma +
                     "\"!,\": take the \"!\" out"},
                "0 errors, 2 warnings"),
         1},
        {"a subject type of nouns that take \"sings\" and nouns that take \"sing\"",
         file(inserted(11, {"the lovers(they) /person/"})),
         output({":14: warning: the subject type \"/person/\" is carried both by nouns that take "
                 "\"sings\", such as \"the king\" (line 9), and by nouns that take \"sing\", such "
                 "as \"the lovers\" (line 11): a template has one verb form, so it reads wrongly "
                 "for one of them; give each kind a subject type of its own"},
                "0 errors, 1 warning"),
         1},
    };
}

}  // namespace fixture

}  // namespace bardolex
