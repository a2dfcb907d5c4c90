#include "poet/loader.h"

#include "base/tracked_memory.h"
#include "poet/lines.h"
#include "poet/reader.h"
#include "poet/sections.h"
#include "poet/types.h"

namespace bardolex {

Poet* newPoet() {
    auto* poet = trackedAllocArray<Poet>(1, "Couldnt allocate space for poet data\n");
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
    buildPoet(readPoetFile(fileName), *poet);
    return poet;
}

}  // namespace bardolex
