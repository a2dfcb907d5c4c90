// The fixtures of errors: what stops bardolex from loading the file.
#include "lint/fixtures.h"

namespace bardolex {

namespace fixture {

namespace {

// The tail of the message for a line that comes close to a keyword, shared by the row with "
// &QUALITIES" and the row with "&END NOUNS". It opens with a colon because both messages run up to
// the words "no line is", and the rows put bardolex's own message in brackets after it. As a
// std::string it also makes the joins compile: the pieces beside it are literals, and two literals
// cannot be added with +. The wording has to match what bardolex-lint prints to the byte, since
// the lint test compares whole outputs.
const std::string kKeywordRule =
    ": a keyword stands alone on its line, in capitals, without blanks, from the first column";
const std::string kOutside =
    " stands outside every section, so it is ignored; put \";\" in front of it to make it a "
    "comment";

}  // namespace

std::vector<LintFixture> errorFixtures() {
    return {
        {"a missing start keyword, reported where the section ends", file(removed(16)),
         output({":18: error: the qualities section that ends here never starts: no line is "
                 "exactly \"&QUALITIES\" (bardolex: \"Couldnt find &QUALITIES\")"},
                "1 error, 0 warnings"),
         2},
        {"a missing end keyword, reported where the section starts", file(removed(11)),
         output({":8: error: the nouns section that starts here never ends: no line is exactly "
                 "\"&ENDNOUNS\" (bardolex: \"Couldnt find &ENDNOUNS\")"},
                "1 error, 0 warnings"),
         2},
        {"both keywords of a section missing", file(removed(5, removed(7))),
         output({": error: no line is exactly \"&EXCLAMATIONS\" or \"&ENDEXCLAMATIONS\", so "
                 "there is no exclamations section (bardolex: \"Couldnt find &EXCLAMATIONS\")"},
                "1 error, 0 warnings"),
         2},
        {"an indented keyword, the cause of the missing one", file(replaced(16, " &QUALITIES")),
         output({":16: error: the line \" &QUALITIES\" is not the keyword \"&QUALITIES\", and no "
                 "line is" +
                     kKeywordRule + " (bardolex: \"Couldnt find &QUALITIES\")",
                 ":19: note: the qualities section ends here and never starts"},
                "1 error, 0 warnings"),
         2},
        {"an end keyword with a blank inside", file(replaced(11, "&END NOUNS")),
         output({":11: error: the line \"&END NOUNS\" is not the keyword \"&ENDNOUNS\", and no "
                 "line is" +
                     kKeywordRule + " (bardolex: \"Couldnt find &ENDNOUNS\")",
                 ":8: note: the nouns section starts here and never ends"},
                "1 error, 0 warnings"),
         2},
        {"a byte-order mark before the first keyword", "\xEF\xBB\xBF" + plain(clean()),
         output({":1: error: the file starts with a UTF-8 byte-order mark (bytes EF BB BF), which "
                 "is read as text: save the file without it (bardolex: \"Couldnt find "
                 "&EXCLAMATIONS\")",
                 ":1: note: with it, this line is not the keyword \"&EXCLAMATIONS\", and no other "
                 "line is",
                 ":3: note: the exclamations section ends here and never starts"},
                "1 error, 0 warnings"),
         2},
        {"an empty file", "",
         output({": error: the file is not a poet file: it is empty, or holds only comments and "
                 "blank lines (bardolex: \"Couldnt allocate 0 bytes\")"},
                "1 error, 0 warnings"),
         2},
        {"a file without any keyword", "roses are red(they) /flower/\nviolets are blue\r\n",
         output({": error: the file is not a poet file: none of its lines is a section keyword, "
                 "such as \"&EXCLAMATIONS\", \"&NOUNS\", \"&VERBS\" or \"&QUALITIES\" "
                 "(bardolex: \"Couldnt find &EXCLAMATIONS\")"},
                "1 error, 0 warnings"),
         2},
        {"a file without any type name",
         file({"&EXCLAMATIONS", "O", "&ENDEXCLAMATIONS", "&NOUNS", "the king(he)", "&ENDNOUNS",
               "&VERBS", "/", "*sub weeps for *obj", "&ENDVERBS", "&QUALITIES", "&ENDQUALITIES"}),
         output({": error: the file holds no type name, such as \"/person/\", outside its comments "
                 "(bardolex: \"Couldnt allocate 0 bytes\")",
                 ":9: error: the noun line \"the king(he)\" names no type: it holds no \"/\"; give "
                 "it a type tag such as \"/thing/\" (bardolex: \"No types found for verb\\b\")",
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
                 "found for verb\\b\")"},
                "1 error, 0 warnings"),
         2},
        {"a quality line without a gender marker", file(replaced(18, "heart(t) /thing/")),
         output({":18: error: the quality line \"heart(t) /thing/\" has no gender marker: write "
                 "one of (he), (she), (it), (they), (i), (we) right after its text (bardolex: "
                 "\"Couldnt find genda of noun\")"},
                "1 error, 0 warnings"),
         2},

    };
}

}  // namespace fixture

}  // namespace bardolex
