// A text prepared and its type names discovered, as the loader does before
// it reads the sections: for tests of the steps that come after.
#pragma once

#include <string>

#include "base/tracked_memory.h"
#include "poet/lines.h"
#include "poet/model.h"
#include "poet/types.h"
#include "support/capture.h"

namespace bardolex {

// Prepares `text` in place and discovers its names, then fills the Poet's
// type array. `failure` is what the first step that failed writes, and ""
// when both went well. Every block is released with the object.
struct Discovered {
    BlockRegistry blocks;
    Poet poet{};
    TypeList types{};
    LineNames names{};
    LineTable table{};
    std::string failure;

    explicit Discovered(std::string& text) {
        failure = rendered(prepareAndDiscover(blocks, text.data(), table, types, names));
        if (failure.empty()) failure = rendered(fillTypeArray(blocks, types, poet));
    }
    ~Discovered() { releaseAll(blocks); }
    Discovered(const Discovered&) = delete;
    Discovered& operator=(const Discovered&) = delete;
};

}  // namespace bardolex
