#include "poet/loader.h"

#include "base/tracked_memory.h"
#include "poet/lines.h"
#include "poet/load_failure.h"
#include "poet/messages.h"
#include "poet/reader.h"
#include "poet/sections.h"
#include "poet/types.h"

namespace bardolex {

Poet* newPoet() {
    auto* poet = trackedAllocArray<Poet>(1, messages::kNoRoomForPoet);
    *poet = Poet{};
    return poet;
}

void buildPoet(char* text, Poet& poet) {
    const LineTable table = prepareLines(text);
    TypeList types;
    discoverTypes(table, types, poet);
    parseSections(table, types, poet);
}

Poet* loadPoet(const char* fileName) {
    Poet* poet = newPoet();
    const PoetFileText file = readPoetFile(fileName);
    if (file.failure != ReadFailure::None) failLoad(readFailureMessage(file.failure));
    buildPoet(file.text, *poet);
    return poet;
}

}  // namespace bardolex
