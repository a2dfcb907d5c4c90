// Loading poet text in process, and a readable account of the loaded model
// that tests compare whole.
#pragma once

#include <string>

#include "poet/model.h"

namespace bardolex {

// Loads `text` (which must hold a valid poet file) with the loader's own
// steps; the blocks stay tracked until `releaseTrackedBlocks`.
const Poet& loadText(std::string& text);

// Ends the current run in process: releases every tracked block.
void releaseTrackedBlocks();

// The model as lines such as
//   types /thing/ /person/
//   exclamation "O"
//   noun "the king" he /person/
//   verb "*sub loves *obj" /person/ -> /thing/
//   quality /person/ "heart" it /thing/
std::string describe(const Poet& poet);

}  // namespace bardolex
