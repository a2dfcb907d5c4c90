// Small poet files whose poems are traced by hand in the composer's tests and
// met again end to end, so that both surfaces run on the very same bytes.
#pragma once

#include <string>

namespace bardolex {

// A poet file with the exclamation "O" and the given bodies of the nouns,
// verbs and qualities sections, each line ending in a line feed.
inline std::string poetFile(const std::string& nouns, const std::string& verbs,
                            const std::string& qualities) {
    return "&EXCLAMATIONS\nO\n&ENDEXCLAMATIONS\n&NOUNS\n" + nouns + "&ENDNOUNS\n&VERBS\n" + verbs +
           "&ENDVERBS\n&QUALITIES\n" + qualities + "&ENDQUALITIES\n";
}

// One noun, one verb: every draw has one outcome but the exclamation chance,
// and every line after the first repeats both phrases as pronouns. From seed
// 1 the draws are 48271 (subject), 182605794 (object), 1291394886 (verb),
// then 1914720637 for the exclamation chance: 37, none. So its first line is
// "The sea moves the sea".
inline const std::string kSea =
    poetFile("the sea(it) /water/\n", "/water/water/\n*sub moves *obj\n", "");

// The king and the rose. Types: /thing/ 0, /person/ 1. Nouns: 0 the king
// (he, /person/), 1 the rose (it, /thing/). One verb, /person/ loves /thing/;
// /person/ has the quality heart (it, /thing/). Only the bare king fits as
// subject, so every pair but (king, rose) makes both phrases be picked again.
inline const std::string kKingAndRose =
    poetFile("the king(he) /person/\nthe rose(it) /thing/\n", "/person/thing/\n*sub loves *obj\n",
             "/person/\nheart(it) /thing/\n");

// The same with a second verb, /person/ greets /person/. The bare king now
// fits as object too, so a quality can be given to the object and shown.
inline const std::string kKingGreets =
    poetFile("the king(he) /person/\nthe rose(it) /thing/\n",
             "/person/thing/\n*sub loves *obj\n/person/person/\n*sub greets *obj\n",
             "/person/\nheart(it) /thing/\n");

}  // namespace bardolex
