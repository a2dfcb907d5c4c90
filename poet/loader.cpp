#include "poet/loader.h"

#include <cstdint>
#include <cstring>
#include <limits>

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
    // Each line's names are found as the table reaches it, in one walk, and
    // kept for the parsers.
    TypeList types{};
    LineNames names{};
    const LineTable table = prepareAndDiscover(text, types, names);
    fillTypeArray(types, poet);
    parseSections(table, types, names, poet);
    // The numbers of the noun lines are the nouns' types now; where each line
    // begins is needed no more.
    if (names.starts != nullptr) trackedFree(names.starts);
}

Poet* loadPoet(const char* fileName) {
    Poet* poet = newPoet();
    const PoetFileText file = readPoetFile(fileName);
    if (file.failure != ReadFailure::None) failLoad(readFailureMessage(file.failure));
    buildPoet(file.text, *poet);
    return poet;
}

Poet* loadPoetText(const char* bytes, std::size_t length) {
    Poet* poet = newPoet();
    // As the reader refuses a file whose size and NUL do not fit 32 bits.
    if (length >= std::numeric_limits<std::int32_t>::max()) failLoad(messages::kTroubleReading);
    const auto size = static_cast<std::int32_t>(length);
    auto* text = static_cast<char*>(trackedAlloc(size + 1, messages::kNoRoomToRead));
    if (length > 0) std::memcpy(text, bytes, length);
    text[size] = '\0';
    buildPoet(text, *poet);
    return poet;
}

}  // namespace bardolex
