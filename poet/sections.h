// The four sections of a poet file: exclamations, nouns, verbs (with their
// headers and template completion) and qualities.
#pragma once

#include "poet/lines.h"
#include "poet/model.h"
#include "poet/types.h"

// Fills the Poet's exclamations, nouns, verbs and qualities from `table`,
// reading the sections in that order whatever their order in the file. The
// first format error writes its message and takes the loader's failure path.
void parseSections(LineTable table, const TypeList& types, Poet& poet);
