// Loading poet text in process, and a readable account of the loaded model
// that tests compare whole.
#pragma once

#include <string>

#include "base/tracked_memory.h"
#include "poet/model.h"

namespace bardolex {

// Loads `text` (which must hold a valid poet file) with the loader's own
// steps; its blocks are those of `blocks`.
const Poet& loadText(BlockRegistry& blocks, const std::string& text);

// The model as lines such as
//   types /thing/ /person/
//   exclamation "O"
//   noun "the king" he /person/
//   verb "*sub loves *obj" /person/ -> /thing/
//   quality /person/ "heart" it /thing/
std::string describe(const Poet& poet);

}  // namespace bardolex
