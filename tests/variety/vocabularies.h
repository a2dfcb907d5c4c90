// Vocabularies whose variety can be counted by hand, for the tests of
// bardolex-lint --stats and of bardolex_stats.
#pragma once

namespace bardolex {

// One king, seen by himself through one header pair with a single template.
// Every other entry can never appear: the stone and the moss (lines 7, 8)
// fit no verb, "/ghost/" under line 13 is carried by nothing, so its template
// (line 14) is never used, the soul (line 18) is in a group that line 19
// replaces, and the heart (line 20) fits no verb.
//
// Any other noun drawn makes a line fit nothing, and both phrases are drawn
// again until they are the king and the king, bare: so is a heart the king
// takes. A poem's first line is thus "The king sees the king" and every
// later line "He sees him" (the same phrases as the line before), each of
// them with "O " in front when it draws the exclamation: 4 distinct lines,
// and 2^6 = 64 distinct poems of 6 lines. A poem of 6 lines holds "He sees
// him" or "O he sees him" at most 5 times.
inline constexpr const char* kLoneKing =
    "; a king alone, who sees himself\n"  // 1
    "&EXCLAMATIONS\n"
    "O\n"  // 3
    "&ENDEXCLAMATIONS\n"
    "&NOUNS\n"
    "the king(he) /person/\n"  // 6
    "the stone(it) /thing/\n"  // 7
    "the moss(it) /thing/\n"   // 8
    "&ENDNOUNS\n"
    "&VERBS\n"
    "/person/person/\n"   // 11
    "*sub sees *obj\n"    // 12
    "/ghost/person/\n"    // 13
    "*sub haunts *obj\n"  // 14
    "&ENDVERBS\n"
    "&QUALITIES\n"
    "/person/\n"           // 17
    "soul(it) /person/\n"  // 18
    "/person/\n"           // 19
    "heart(it) /thing/\n"  // 20
    "&ENDQUALITIES\n";

// The king again, with two templates under a header whose subject type
// only an unowned quality group names: "/beast/" heads the group (line 15)
// that no noun can carry, so its claw (line 16) never shows, and nothing
// carries "/beast/", so neither template under line 10 is ever used. The
// poems are the lone king's: 4 distinct lines, 64 distinct poems.
inline constexpr const char* kUnownedClaw =
    "&EXCLAMATIONS\n"
    "O\n"
    "&ENDEXCLAMATIONS\n"
    "&NOUNS\n"
    "the king(he) /person/\n"  // 5
    "&ENDNOUNS\n"
    "&VERBS\n"
    "/person/person/\n"  // 8
    "*sub sees *obj\n"   // 9
    "/beast/person/\n"   // 10
    "*sub hunts *obj\n"  // 11
    "*sub fears *obj\n"  // 12
    "&ENDVERBS\n"
    "&QUALITIES\n"
    "/beast/\n"            // 15
    "claw(it) /person/\n"  // 16
    "&ENDQUALITIES\n";

// Loads, but no verb takes any pair of its nouns: no poem at all.
inline constexpr const char* kNoPoem =
    "&EXCLAMATIONS\nO\n&ENDEXCLAMATIONS\n&NOUNS\nthe rose(it) /thing/\n&ENDNOUNS\n"
    "&VERBS\n/person/person/\n*sub greets *obj\n&ENDVERBS\n&QUALITIES\n&ENDQUALITIES\n";

}  // namespace bardolex
