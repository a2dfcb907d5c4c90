// Noun lines: the text, gender marker and type tags of a noun or a quality,
// and the tracked copy of a text that the loader keeps.
#pragma once

#include "poet/model.h"
#include "poet/types.h"

// Fills every field of `noun` from `line`, a prepared line whose type names
// are all in `types`. The noun's types are the distinct names on the line, in
// ascending index order. A line without a gender marker, or with fewer than
// two "/", writes its message and ends the run through
// `shutdown("It went wrong\n")`.
void parseNounLine(const char* line, Noun& noun, const TypeList& types);

// A tracked copy of `text`, NUL included.
char* duplicateString(const char* text);
