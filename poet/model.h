// The vocabulary model: one loaded poet file. Every record and array is a
// tracked block of its owner's registry; a text is one too, or lies in
// the file's text block. Types are referred to by their index in `Poet::types`.
#pragma once

#include <cstdint>

namespace bardolex {

// Also the column of the pronoun table; the loader searches for the markers
// "(he)", "(she)", "(it)", "(they)", "(i)", "(we)" in this order.
enum class Gender : std::int32_t { He, She, It, They, I, We };

// A noun of the nouns section, or a quality of a type.
struct Noun {
    const char* text;  // the line before its first "(", spaces included
    Gender gender;
    std::int32_t typeCount;
    std::int32_t* types;  // distinct indices into Poet::types, ascending
};

struct Verb {
    const char* text;  // the template; always holds "*sub" and "*obj"
    std::int32_t subjectType;
    std::int32_t objectType;
};

struct NounType {
    std::int32_t qualityCount;
    Noun* qualities;   // null while qualityCount is 0
    const char* name;  // "/", the name's bytes, "/"
};

struct Poet {
    std::int32_t verbCount;
    Verb* verbs;
    std::int32_t nounCount;
    Noun* nouns;
    std::int32_t exclamationCount;
    const char** exclamations;
    std::int32_t typeCount;
    NounType* types;  // the name whose first appearance comes last is at 0
};

}  // namespace bardolex
