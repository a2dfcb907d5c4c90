/*
 * Holds a table of poet file texts, each paired with what loading it must give: either the
 * failure's output or the loaded model, so in every row exactly one of the two is empty. Many
 * texts are joined from four complete section strings, with one section left out, moved or
 * replaced by a damaged literal, so that a row isolates one rule of the loader. The section
 * strings and the expected texts are built at static initialisation in the order they stand, which
 * is why the table that joins them comes last. loaderCases hands the rows out as a view.
 */
#include "support/loader_cases.h"

#include "support/poets.h"

namespace bardolex {

namespace {

// The four sections of a small vocabulary, each one complete.
const std::string kExclamations = "&EXCLAMATIONS\nO\n&ENDEXCLAMATIONS\n";
// /person/ stands before /thing/ here, and since the exclamations name no type, /person/ is the
// first name in any text that starts with kExclamations + kNouns; kLoaded relies on this for its
// order of types. Rows that damage a noun line spell the section out afresh.
const std::string kNouns = "&NOUNS\nthe king(he) /person/\nthe rose(it) /thing/\n&ENDNOUNS\n";
// The header gives the subject's type, then the object's, and the two names share the middle
// slash: /person/thing/ is /person/ for *sub and /thing/ for *obj, as the verb line of the loaded
// model shows. A row about verb headers replaces this whole section and keeps the others intact.
const std::string kVerbs = "&VERBS\n/person/thing/\n*sub loves *obj\n&ENDVERBS\n";
// The qualities section with its quality line under `header`.
std::string qualitiesUnder(const std::string& header) {
    // The header goes on its line exactly as given, with no slash or blank added, so a bad one
    // reaches the loader unchanged. The quality line below it stays well formed, so that a row
    // which fails does so over its header.
    return "&QUALITIES\n" + header + "\nheart(it) /thing/\n&ENDQUALITIES\n";
}
// Here too /person/ comes before /thing/. The reverse-order row begins with this section, so its
// types are numbered as in the usual order and it can expect the same kLoaded.
const std::string kQualities = qualitiesUnder("/person/");

// The small vocabulary with its quality line under `header` in place of "/person/".
std::string withQualityHeader(const std::string& header) {
    // The first three sections stay sound, so nothing in them can fail before the quality header
    // is reached. For example "/person" makes the last section "&QUALITIES\n/person\nheart(it)
    // /thing/\n&ENDQUALITIES\n", and its row expects "Failed to find type".
    return kExclamations + kNouns + kVerbs + qualitiesUnder(header);
}

// The loader's own failures end with this line ...
const std::string kNotLoaded = "Couldnt load poet\n";
// ... a noun line or quality line that cannot be parsed with this one ...
const std::string kWentWrong = "It went wrong\n";
// ... and a request for zero bytes with the allocator's lines alone.
const std::string kZeroBytes = "Couldnt allocate 0 bytes\nRan out of memory\n";

// The four sections above, loaded. Type names are numbered in the reverse
// of their first appearance: /person/ comes first in the file.
const std::string kWithoutQualities =
    "types /thing/ /person/\n"
    "exclamation \"O\"\n"
    "noun \"the king\" he /person/\n"
    "noun \"the rose\" it /thing/\n"
    "verb \"*sub loves *obj\" /person/ -> /thing/\n";
// The quality line can simply be appended, because `describe` lists qualities after types,
// exclamations, nouns and verbs. /person/ is the header that heart stands under, and /thing/ is
// heart's own type. Three rows, whose texts differ in section order, line ends or a stray verb
// header, expect this same string.
const std::string kLoaded = kWithoutQualities + "quality /person/ \"heart\" it /thing/\n";

// What kSea gives when it loads. There is no quality line, since its qualities body is empty, and
// its only type serves as subject and object alike. The row that puts junk behind a NUL byte
// expects this, so nothing after that byte may add a noun or an error.
const std::string kSeaLoaded =
    "types /water/\n"
    "exclamation \"O\"\n"
    "noun \"the sea\" it /water/\n"
    "verb \"*sub moves *obj\" /water/ -> /water/\n";

// Takes the text by value, so the shared constant passed in keeps its line feeds. The length stays
// the same, one byte for one: "O\n" becomes "O\r". With '\r' no line feed is left at all, and the
// row expects not even the first keyword to be found.
std::string withLineFeedsAs(std::string text, char end) {
    // A reference, so that the change lands in `text`; a plain char would alter copies and the row
    // would test an ordinary file.
    for (char& c : text) {
        if (c == '\n') c = end;
    }
    return text;
}

// Several rows hold two faults: the expected message names the one that is checked first, so they
// pin the order of the checks as well as the checks. Bytes need care here. A NUL is added as a
// char or through std::string(1, '\0'), for a literal joined to a string ends at its first NUL. A
// hex escape takes every hex digit that follows it, so each one here is followed by a slash or a
// backslash.
const LoaderCase kCases[] = {
    // Reading and type names.
    {"an empty file", "", kZeroBytes, ""},
    {"comments and blank lines only, a type name in a comment",
     "; the king(he) /person/\n\n \t \n;&NOUNS\n", kZeroBytes, ""},
    {"keywords but only single slashes, so no type name before any keyword is looked for",
     kExclamations + "&NOUNS\nthe king(he) /person\n&ENDNOUNS\n", kZeroBytes, ""},
    {"bytes above 127 around two slashes: a type name, no keyword", "\x80\xff/\xfe\xfd/\x81\n",
     "Couldnt find &EXCLAMATIONS\n" + kNotLoaded, ""},
    {"a NUL byte first: the text is empty", std::string(1, '\0') + kSea, kZeroBytes, ""},
    {"a NUL byte inside the nouns: the rest is gone",
     kSea.substr(0, kSea.find("&ENDNOUNS")) + '\0' + kSea.substr(kSea.find("&ENDNOUNS")),
     "Couldnt find &ENDNOUNS\n" + kNotLoaded, ""},
    {"a NUL byte after a whole vocabulary, then junk", kSea + '\0' + "&NOUNS\n(he)\n", "",
     kSeaLoaded},
    {"carriage returns as the only line ends: one line", withLineFeedsAs(kSea, '\r'),
     "Couldnt find &EXCLAMATIONS\n" + kNotLoaded, ""},

    // Keywords: checked exclamations, nouns, verbs, qualities, start before end.
    {"no keyword of the exclamations", kNouns + kVerbs + kQualities,
     "Couldnt find &EXCLAMATIONS\n" + kNotLoaded, ""},
    {"no &EXCLAMATIONS, and no &NOUNS either", "O\n&ENDEXCLAMATIONS\n" + kVerbs + kQualities,
     "Couldnt find &EXCLAMATIONS\n" + kNotLoaded, ""},
    {"no &ENDEXCLAMATIONS, and no &ENDNOUNS either",
     "&EXCLAMATIONS\nO\n&NOUNS\nthe king(he) /person/\n" + kVerbs + kQualities,
     "Couldnt find &ENDEXCLAMATIONS\n" + kNotLoaded, ""},
    {"no &NOUNS, and no verbs section either",
     kExclamations + "the king(he) /person/\n&ENDNOUNS\n" + kQualities,
     "Couldnt find &NOUNS\n" + kNotLoaded, ""},
    {"an indented &NOUNS is no keyword",
     kExclamations + " &NOUNS\nthe king(he) /person/\n&ENDNOUNS\n" + kVerbs + kQualities,
     "Couldnt find &NOUNS\n" + kNotLoaded, ""},
    {"no &ENDNOUNS, and no &ENDVERBS either",
     kExclamations + "&NOUNS\nthe king(he) /person/\n&VERBS\n/person/person/\n*sub loves *obj\n" +
         kQualities,
     "Couldnt find &ENDNOUNS\n" + kNotLoaded, ""},
    {"no &VERBS, and no qualities section either",
     kExclamations + kNouns + "/person/thing/\n*sub loves *obj\n&ENDVERBS\n",
     "Couldnt find &VERBS\n" + kNotLoaded, ""},
    {"no &ENDVERBS, and no &ENDQUALITIES either",
     kExclamations + kNouns +
         "&VERBS\n/person/thing/\n*sub loves *obj\n&QUALITIES\n/person/\nheart(it) /thing/\n",
     "Couldnt find &ENDVERBS\n" + kNotLoaded, ""},
    {"no &QUALITIES",
     kExclamations + kNouns + kVerbs + "/person/\nheart(it) /thing/\n&ENDQUALITIES\n",
     "Couldnt find &QUALITIES\n" + kNotLoaded, ""},
    {"no &ENDQUALITIES",
     kExclamations + kNouns + kVerbs + "&QUALITIES\n/person/\nheart(it) /thing/\n",
     "Couldnt find &ENDQUALITIES\n" + kNotLoaded, ""},

    // Bodies that are empty or run backward.
    {"an empty exclamations body, reported before the missing qualities",
     "&EXCLAMATIONS\n&ENDEXCLAMATIONS\n" + kNouns + kVerbs, "Dodgy exclamation data\n" + kNotLoaded,
     ""},
    {"the exclamations end before they start",
     "&ENDEXCLAMATIONS\nO\n&EXCLAMATIONS\n" + kNouns + kVerbs + kQualities,
     "Dodgy exclamation data\n" + kNotLoaded, ""},
    {"an empty nouns body", kExclamations + "&NOUNS\n&ENDNOUNS\n" + kVerbs + kQualities,
     "No nouns found\n" + kNotLoaded, ""},
    {"the first &ENDNOUNS stands before &NOUNS, a second one after it",
     kExclamations + "&ENDNOUNS\n&NOUNS\nthe king(he) /person/\nthe rose(it) /thing/\n&ENDNOUNS\n" +
         kVerbs + kQualities,
     "No nouns found\n" + kNotLoaded, ""},
    {"an empty verbs body", kExclamations + kNouns + "&VERBS\n&ENDVERBS\n" + kQualities,
     "There arent any verbs\n" + kNotLoaded, ""},
    {"a verbs body of headers only",
     kExclamations + kNouns + "&VERBS\n/person/thing/\n/thing/person/\n&ENDVERBS\n" + kQualities,
     "There arent any verbs\n" + kNotLoaded, ""},
    {"the verbs end before they start",
     kExclamations + kNouns + "&ENDVERBS\n*sub loves *obj\n&VERBS\n" + kQualities,
     "There arent any verbs\n" + kNotLoaded, ""},
    {"an empty qualities body", kExclamations + kNouns + kVerbs + "&QUALITIES\n&ENDQUALITIES\n", "",
     kWithoutQualities},
    {"the qualities end before they start, a bad header between",
     kExclamations + kNouns + kVerbs + "&ENDQUALITIES\nperson\nheart(it) /thing/\n&QUALITIES\n", "",
     kWithoutQualities},

    // Verb headers.
    {"the first verb body line is a template",
     kExclamations + kNouns +
         "&VERBS\n*sub loves *obj\n/person/thing/\n*sub fears *obj\n&ENDVERBS\n" + kQualities,
     "corrupt verb data 1\n" + kNotLoaded, ""},
    {"a header naming one type",
     kExclamations + kNouns + "&VERBS\n/man/\n*sub loves *obj\n&ENDVERBS\n" + kQualities,
     "Subject = /man/\nCorrupt verb data 2\n" + kNotLoaded, ""},
    {"a header with a space before its first slash: /man/ came first, so it is the object",
     kExclamations + kNouns + "&VERBS\n /man/woman/\n*sub loves *obj\n&ENDVERBS\n" + kQualities,
     "Object = /man/\nCorrupt verb data 2\n" + kNotLoaded, ""},
    {"a header with a single slash",
     kExclamations + kNouns + "&VERBS\n/\n*sub loves *obj\n&ENDVERBS\n" + kQualities,
     "Corrupt verb data 2\n" + kNotLoaded, ""},
    {"a bad header between two groups of templates",
     kExclamations + kNouns +
         "&VERBS\n/person/thing/\n*sub loves *obj\n/thing/\n*sub fades\n&ENDVERBS\n" + kQualities,
     "Subject = /thing/\nCorrupt verb data 2\n" + kNotLoaded, ""},
    {"a header with a single slash between two groups of templates",
     kExclamations + kNouns +
         "&VERBS\n/person/thing/\n*sub loves *obj\n/\n*sub fades\n&ENDVERBS\n" + kQualities,
     "Corrupt verb data 2\n" + kNotLoaded, ""},
    {"a bad header after the last template is never looked at",
     kExclamations + kNouns + "&VERBS\n/person/thing/\n*sub loves *obj\n/\n&ENDVERBS\n" +
         kQualities,
     "", kLoaded},
    // A template without placeholders gets "*sub " in front and " *obj" behind it.
    {"a template without placeholders",
     kExclamations +
         "&NOUNS\nthe king(he) /person/\n&ENDNOUNS\n&VERBS\n/person/person/\nweeps\n&ENDVERBS\n"
         "&QUALITIES\n&ENDQUALITIES\n",
     "",
     "types /person/\nexclamation \"O\"\nnoun \"the king\" he /person/\n"
     "verb \"*sub weeps *obj\" /person/ -> /person/\n"},

    // Quality headers.
    {"the first qualities body line holds a (",
     kExclamations + kNouns + kVerbs + "&QUALITIES\nheart(it) /thing/\n&ENDQUALITIES\n",
     "Corrupt quality data\n" + kNotLoaded, ""},
    // Only a header that is a type's name, whole, names a type.
    {"a quality header written without its slashes", withQualityHeader("person"),
     "Failed to find type\n" + kNotLoaded, ""},
    {"a quality header of a type name and more", withQualityHeader("/person/ x"),
     "Failed to find type\n" + kNotLoaded, ""},
    {"a quality header of two type names", withQualityHeader("/person/thing/"),
     "Failed to find type\n" + kNotLoaded, ""},
    {"a quality header with a blank before its type name", withQualityHeader(" /person/"),
     "Failed to find type\n" + kNotLoaded, ""},
    {"a quality header of a single slash", withQualityHeader("/person"),
     "Failed to find type\n" + kNotLoaded, ""},
    {"a quality header right before &ENDQUALITIES",
     kExclamations + kNouns + kVerbs + "&QUALITIES\n/person/\n&ENDQUALITIES\n", kZeroBytes, ""},
    {"a quality header right before another header",
     kExclamations + kNouns + kVerbs +
         "&QUALITIES\n/thing/\n/person/\nheart(it) /thing/\n&ENDQUALITIES\n",
     kZeroBytes, ""},

    // Noun lines and quality lines.
    {"an upper-case (He) is no gender marker; the line is shown as prepared",
     kExclamations + "&NOUNS\n  the %s king(He) /person/ \t\r\nthe rose(it) /thing/\n&ENDNOUNS\n" +
         kVerbs + kQualities,
     "Trouble on line:\n  the %s king(He) /person/\nCouldnt find genda of noun\n" + kWentWrong, ""},
    {"a quality line without a gender marker",
     kExclamations + kNouns + kVerbs + "&QUALITIES\n/person/\nheart(It) /thing/\n&ENDQUALITIES\n",
     "Trouble on line:\nheart(It) /thing/\nCouldnt find genda of noun\n" + kWentWrong, ""},
    {"a noun line with a single slash",
     kExclamations + "&NOUNS\nthe king(he) /person\nthe rose(it) /thing/\n&ENDNOUNS\n" + kVerbs +
         kQualities,
     "No types found for verb\b" + kWentWrong, ""},
    {"a quality line without a slash",
     kExclamations + kNouns + kVerbs + "&QUALITIES\n/person/\nheart(it)\n&ENDQUALITIES\n",
     "No types found for verb\b" + kWentWrong, ""},
    {"the nouns enclose the exclamations, whose keyword becomes a noun line",
     "&NOUNS\nthe king(he) /person/\n" + kExclamations + "the rose(it) /thing/\n&ENDNOUNS\n" +
         kVerbs + kQualities,
     "Trouble on line:\n&EXCLAMATIONS\nCouldnt find genda of noun\n" + kWentWrong, ""},
    // The exclamations enclose the nouns, so their four lines are O, &NOUNS,
    // the noun line and &ENDNOUNS.
    {"the exclamations enclose the nouns",
     "&EXCLAMATIONS\nO\n&NOUNS\nthe king(he) /person/\n&ENDNOUNS\n&ENDEXCLAMATIONS\n"
     "&VERBS\n/person/person/\n*sub loves *obj\n&ENDVERBS\n&QUALITIES\n&ENDQUALITIES\n",
     "",
     "types /person/\nexclamation \"O\"\nexclamation \"&NOUNS\"\n"
     "exclamation \"the king(he) /person/\"\nexclamation \"&ENDNOUNS\"\n"
     "noun \"the king\" he /person/\nverb \"*sub loves *obj\" /person/ -> /person/\n"},

    // Files that load.
    {"the sections in reverse order", kQualities + kVerbs + kNouns + kExclamations, "", kLoaded},
    {"CR LF line ends, comments, blank lines and trailing blanks on keywords",
     ";poet\r\n&EXCLAMATIONS \t\r\nO\r\n\r\n&ENDEXCLAMATIONS\r\n&NOUNS\r\nthe king(he) /person/\r\n"
     "; the rose(he) /thing/\r\nthe rose(it) /thing/\r\n&ENDNOUNS  \r\n&VERBS\r\n/person/thing/\r\n"
     "*sub loves *obj\r\n&ENDVERBS\r\n  \t\r\n&QUALITIES\r\n/person/\r\nheart(it) /thing/\r\n"
     "&ENDQUALITIES",
     "", kLoaded},
};

}  // namespace

// The span takes its length from the array, so a new row needs no count elsewhere. It owns nothing
// and points at static rows, which stay valid while the tests run. The rows are built at static
// initialisation, so another file's own static initialiser must not count on finding them.
std::span<const LoaderCase> loaderCases() { return kCases; }

}  // namespace bardolex
