// libbardolex: the C interface over the engine. Each poet and each call owns
// a block registry of its own; a call looks at what the engine returns and
// hands a failure's lines to the caller as its message.
#include "bardolex/bardolex.h"

#include <array>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/output.h"
#include "base/status.h"
#include "base/tracked_memory.h"
#include "composer/compose.h"
#include "composer/random.h"
#include "composer/text_lengths.h"
#include "composer/verb_index.h"
#include "driver/run.h"
#include "library/explain.h"
#include "lint/lint.h"
#include "poet/loader.h"
#include "poet/model.h"
#include "variety/measure.h"

struct bardolex_poet {
    bardolex::BlockRegistry blocks;  // every block of the poet
    const bardolex::Poet* poet;
    // Built once with the poet, in its registry, rather than for every poem
    // as the command builds it: a refusal of one of its blocks thus fails the
    // load, with the lines the command writes when it is refused later.
    bardolex::VerbIndex index;
    // The lengths of the poet's texts, kept as poems measure them; shared
    // by the threads that write poems from it.
    bardolex::TextLengthRoom lengths;
    bardolex::PoetSources sources;  // where each entry comes from, for explaining and measuring
};

namespace bardolex {
namespace {

// A copy of `bytes` with a NUL after them, in a block for bardolex_free, or
// null when the heap refuses it.
char* copyOut(std::string_view bytes) {
    auto* copy = static_cast<char*>(std::malloc(bytes.size() + 1));
    if (copy == nullptr) return nullptr;
    if (!bytes.empty()) std::memcpy(copy, bytes.data(), bytes.size());
    copy[bytes.size()] = '\0';
    return copy;
}

// The bytes of a failure, in a block for bardolex_free, or null.
char* copyOut(const Status& status) {
    std::size_t length = 0;
    forEachPiece(status, [&](std::string_view piece) { length += piece.size(); });
    auto* copy = static_cast<char*>(std::malloc(length + 1));
    if (copy == nullptr) return nullptr;
    char* out = copy;
    forEachPiece(status, [&](std::string_view piece) {
        if (!piece.empty())
            out = static_cast<char*>(std::memcpy(out, piece.data(), piece.size())) + piece.size();
    });
    *out = '\0';
    return copy;
}

// Hands a failed call's message to the caller, when it asked for one.
int fail(const Status& status, char** message) {
    if (message == nullptr) return BARDOLEX_ERROR;
    *message = copyOut(status);
    return *message != nullptr ? BARDOLEX_ERROR : BARDOLEX_NOMEM;
}

template <typename Load>
int loadWith(Load load, bardolex_poet** poet, char** message) {
    if (message != nullptr) *message = nullptr;
    if (poet == nullptr) return BARDOLEX_MISUSE;
    *poet = nullptr;
    auto* made = new (std::nothrow) bardolex_poet{};
    if (made == nullptr) return BARDOLEX_NOMEM;
    const LoadSources sources = sourcesFor(made->sources);
    Status status = load(made->blocks, made->poet, sources);
    if (status.ok()) status = indexVerbs(made->blocks, *made->poet, made->index);
    int result = BARDOLEX_OK;
    if (!status.ok()) {
        // The message may point into the poet's blocks: copied first.
        result = fail(status, message);
    } else if (made->sources.outOfMemory) {
        result = BARDOLEX_NOMEM;
    } else if (!keepTextLengths(*made->poet, made->lengths)) {
        result = BARDOLEX_NOMEM;
    }
    if (result != BARDOLEX_OK) {
        releaseAll(made->blocks);
        delete made;
        return result;
    }
    *poet = made;
    return BARDOLEX_OK;
}

// Room in a call's frame for the poem: most poems are a few hundred bytes,
// and only a longer one takes the command's poem buffer from the heap.
using PoemRoom = std::array<char, 4096>;

// Composes the poem the command writes for `poet` and these settings into
// `buffers`, every block of the call in `blocks`, the poem in `room` while
// it fits (which must then outlive the use of `buffers.poem`).
Status composeIn(BlockRegistry& blocks, const bardolex_poet& poet, std::uint32_t seed,
                 std::int32_t lines, std::int32_t width, PoemBuffers& buffers,
                 const PoemTrace* trace, PoemRoom& room) {
    // The command's buffers, in its order, then its poem.
    if (Status status = makeTextBuffer(blocks, kSubjectBuffer, buffers.subject); !status.ok()) {
        return status;
    }
    if (Status status = makeTextBuffer(blocks, kObjectBuffer, buffers.object); !status.ok()) {
        return status;
    }
    makeTextBufferIn(blocks, room, kPoemBuffer, buffers.poem);
    RandomSource random;
    bardolex::seed(random, seed);
    return composePoem(blocks, buffers, *poet.poet, &poet.index, &poet.lengths.lengths,
                       PoemShape{lines, width}, random, trace);
}

// Hands `bytes` to `*out` and `*length` (when not null): BARDOLEX_OK, or
// BARDOLEX_NOMEM when the copy is refused.
int giveOut(std::string_view bytes, char** out, std::size_t* length) {
    *out = copyOut(bytes);
    if (*out == nullptr) return BARDOLEX_NOMEM;
    if (length != nullptr) *length = bytes.size();
    return BARDOLEX_OK;
}

// Collects what a command prints.
Output collectInto(std::string& printed) {
    return Output{[](void* state, std::string_view bytes) {
                      static_cast<std::string*>(state)->append(bytes);
                  },
                  &printed};
}

// Hands `printed` to `*out` and its length to `*length` (when not null) and
// returns `status`, or -1 when the copy is refused.
int handOver(const std::string& printed, int status, char** out, std::size_t* length) {
    *out = copyOut(printed);
    if (*out == nullptr) return -1;
    if (length != nullptr) *length = printed.size();
    return status;
}

int lintWith(const char* text, std::size_t length, const char* name, const LintOptions& options,
             char** report, std::size_t* report_length) {
    if (report_length != nullptr) *report_length = 0;
    if (report == nullptr) return -1;
    *report = nullptr;
    if (text == nullptr && length > 0) return -1;
    // lint keeps its findings in standard containers: the only failure that
    // crosses into this call as an exception is the heap refusing one.
    try {
        LintResult linted =
            lintPoetFile(name != nullptr ? name : "poet.txt",
                         std::string_view(text != nullptr ? text : "", length), options);
        if (linted.outOfMemory) return -1;
        return handOver(linted.report, linted.status, report, report_length);
    } catch (const std::bad_alloc&) {
        return -1;
    }
}

}  // namespace
}  // namespace bardolex

extern "C" {

const char* bardolex_version(void) { return BARDOLEX_VERSION; }

int bardolex_load(const char* text, size_t length, bardolex_poet** poet, char** message) {
    if (text == nullptr && length > 0) {
        if (message != nullptr) *message = nullptr;
        if (poet != nullptr) *poet = nullptr;
        return BARDOLEX_MISUSE;
    }
    return bardolex::loadWith(
        [&](bardolex::BlockRegistry& blocks, const bardolex::Poet*& loaded,
            const bardolex::LoadSources& sources) {
            return bardolex::loadPoetText(blocks, text, length, loaded, &sources);
        },
        poet, message);
}

int bardolex_load_file(const char* path, bardolex_poet** poet, char** message) {
    if (path == nullptr) {
        if (message != nullptr) *message = nullptr;
        if (poet != nullptr) *poet = nullptr;
        return BARDOLEX_MISUSE;
    }
    return bardolex::loadWith(
        [&](bardolex::BlockRegistry& blocks, const bardolex::Poet*& loaded,
            const bardolex::LoadSources& sources) {
            return bardolex::loadPoet(blocks, path, loaded, &sources);
        },
        poet, message);
}

void bardolex_close(bardolex_poet* poet) {
    if (poet == nullptr) return;
    bardolex::releaseAll(poet->blocks);
    delete poet;
}

namespace {

// Sets the out-pointers of a call on a poet as a failure leaves them; false
// for a null poet or result pointer, which is BARDOLEX_MISUSE. Inline: it is
// part of the fixed cost of every poem.
[[gnu::always_inline]] inline bool startCall(const bardolex_poet* poet, char** out,
                                             std::size_t* length, char** message) {
    if (message != nullptr) *message = nullptr;
    if (length != nullptr) *length = 0;
    if (out == nullptr) return false;
    *out = nullptr;
    return poet != nullptr;
}

}  // namespace

int bardolex_compose(const bardolex_poet* poet, uint32_t seed, int32_t lines, int32_t width,
                     char** poem, size_t* length, char** message) {
    if (!startCall(poet, poem, length, message)) return BARDOLEX_MISUSE;
    using namespace bardolex;
    // A poem's small blocks (the phrase buffers, the room for fitting verbs)
    // fit in the call's own frame; only the poem buffer is a heap request.
    FirstChunk<2048> room;
    BlockRegistry blocks;
    carveFirstFrom(blocks, room);
    PoemRoom poemRoom;
    PoemBuffers buffers{};
    const Status status = composeIn(blocks, *poet, seed, lines, width, buffers, nullptr, poemRoom);
    const int result = status.ok()
                           ? giveOut(std::string_view(buffers.poem.data,
                                                      static_cast<std::size_t>(buffers.poemLength)),
                                     poem, length)
                           : fail(status, message);
    releaseAll(blocks);
    return result;
}

int bardolex_explain(const bardolex_poet* poet, uint32_t seed, int32_t lines, int32_t width,
                     char** json, size_t* json_length, char** message) {
    if (!startCall(poet, json, json_length, message)) return BARDOLEX_MISUSE;
    bardolex::BlockRegistry blocks;
    int result = BARDOLEX_OK;
    try {
        std::vector<bardolex::LineSource> made;
        const bardolex::PoemTrace trace = bardolex::traceInto(made);
        bardolex::PoemRoom poemRoom;
        bardolex::PoemBuffers buffers{};
        const bardolex::Status status =
            bardolex::composeIn(blocks, *poet, seed, lines, width, buffers, &trace, poemRoom);
        result = status.ok()
                     ? bardolex::giveOut(bardolex::explainDocument(*poet->poet, poet->sources, seed,
                                                                   buffers.poem.data, made),
                                         json, json_length)
                     : bardolex::fail(status, message);
    } catch (const std::bad_alloc&) {
        result = BARDOLEX_NOMEM;
    }
    bardolex::releaseAll(blocks);
    return result;
}

int bardolex_stats(const bardolex_poet* poet, uint32_t samples, int32_t lines, int32_t width,
                   char** json, size_t* json_length, char** message) {
    if (!startCall(poet, json, json_length, message)) return BARDOLEX_MISUSE;
    try {
        bardolex::Variety variety;
        const bardolex::Status status = bardolex::measureVariety(
            *poet->poet, poet->index, &poet->lengths.lengths, poet->sources,
            bardolex::SampleSettings{samples, bardolex::PoemShape{lines, width}}, variety);
        if (!status.ok()) return bardolex::fail(status, message);
        return bardolex::giveOut(bardolex::varietyJson(variety) + "\n", json, json_length);
    } catch (const std::bad_alloc&) {
        return BARDOLEX_NOMEM;
    }
}

uint32_t bardolex_number(uint32_t seed) { return seed & 0x7FFFFFFFu; }

int bardolex_run(int argc, const char* const* argv, char** output, size_t* length) {
    if (length != nullptr) *length = 0;
    if (output == nullptr) return -1;
    *output = nullptr;
    if (argv == nullptr) return -1;
    // The command reads every argument it is given, as a string.
    bool misused = argc < 0;
    for (int i = 0; i < argc && !misused; ++i) misused = argv[i] == nullptr;
    if (misused) return BARDOLEX_MISUSE;
    try {
        std::string printed;
        const int status = bardolex::runBardolex(argc, argv, bardolex::collectInto(printed));
        return bardolex::handOver(printed, status, output, length);
    } catch (const std::bad_alloc&) {
        return -1;
    }
}

int bardolex_lint(const char* text, size_t length, const char* name, char** report,
                  size_t* report_length) {
    return bardolex::lintWith(text, length, name, bardolex::LintOptions{}, report, report_length);
}

int bardolex_lint_json(const char* text, size_t length, const char* name, char** json,
                       size_t* json_length) {
    bardolex::LintOptions options;
    options.json = true;
    return bardolex::lintWith(text, length, name, options, json, json_length);
}

void bardolex_free(void* block) { std::free(block); }

}  // extern "C"
