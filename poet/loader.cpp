#include "poet/loader.h"

#include <cstdint>
#include <cstring>
#include <limits>

#include "poet/lines.h"
#include "poet/messages.h"
#include "poet/reader.h"
#include "poet/sections.h"
#include "poet/types.h"

namespace bardolex {

namespace {

Status newPoet(BlockRegistry& blocks, Poet*& poet) {
    if (Status status = trackedArray(blocks, 1, messages::kNoRoomForPoet, poet); !status.ok()) {
        return status;
    }
    *poet = Poet{};
    return Status{};
}

// Fills `poet` from `text`, a writable NUL-terminated poet file that it
// prepares in place; the Poet's texts may be lines of it.
Status buildPoet(BlockRegistry& blocks, char* text, Poet& poet, const LoadSources* sources) {
    // Each line's names are found as the table reaches it, in one walk, and
    // kept for the parsers.
    LineTable table{};
    TypeList types{};
    LineNames names{};
    if (Status status = prepareAndDiscover(blocks, text, table, types, names,
                                           sources != nullptr ? &sources->numbers : nullptr);
        !status.ok()) {
        return status;
    }
    if (Status status = fillTypeArray(blocks, types, poet); !status.ok()) return status;
    if (Status status = parseSections(blocks, table, types, names, poet,
                                      sources != nullptr ? &sources->entries : nullptr);
        !status.ok()) {
        return status;
    }
    // The numbers of the noun lines are the nouns' types now; where each line
    // begins is needed no more.
    trackedFree(blocks, names.starts);
    return Status{};
}

// `poet` once its text is read: built, or null with the failure.
Status finish(BlockRegistry& blocks, Poet* built, char* text, const Poet*& poet,
              const LoadSources* sources) {
    Status status = buildPoet(blocks, text, *built, sources);
    poet = status.ok() ? built : nullptr;
    return status;
}

}  // namespace

Status loadPoet(BlockRegistry& blocks, const char* fileName, const Poet*& poet,
                const LoadSources* sources) {
    poet = nullptr;
    Poet* built = nullptr;
    if (Status status = newPoet(blocks, built); !status.ok()) return status;
    PoetFileText file{};
    if (Status status = readPoetFile(blocks, fileName, file); !status.ok()) return status;
    if (file.failure != ReadFailure::None) {
        return couldntLoad({readFailureMessage(file.failure)});
    }
    return finish(blocks, built, file.text, poet, sources);
}

Status loadPoetText(BlockRegistry& blocks, const char* bytes, std::size_t length, const Poet*& poet,
                    const LoadSources* sources) {
    poet = nullptr;
    Poet* built = nullptr;
    if (Status status = newPoet(blocks, built); !status.ok()) return status;
    // As the reader refuses a file whose size and NUL do not fit 32 bits.
    if (length >= std::numeric_limits<std::int32_t>::max()) {
        return couldntLoad({messages::kTroubleReading});
    }
    char* text = nullptr;
    if (Status status = trackedArray(blocks, static_cast<std::int64_t>(length) + 1,
                                     messages::kNoRoomToRead, text);
        !status.ok()) {
        return status;
    }
    if (length > 0) std::memcpy(text, bytes, length);
    text[length] = '\0';
    return finish(blocks, built, text, poet, sources);
}

}  // namespace bardolex
