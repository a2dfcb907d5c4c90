// libbardolex: the C interface over the engine. Each call runs in a scope of
// its own, with its own block registry and output, and the end of a run
// thrown back to the call instead of ending the process.
#include "bardolex/bardolex.h"

#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

#include "base/output.h"
#include "base/tracked_memory.h"
#include "composer/compose.h"
#include "composer/random.h"
#include "composer/verb_index.h"
#include "driver/run.h"
#include "lint/lint.h"
#include "poet/loader.h"
#include "poet/model.h"

struct bardolex_poet {
    bardolex::BlockRegistry* registry;  // every block of the poet
    const bardolex::Poet* poet;
    // Built once with the poet, in its registry, rather than for every poem
    // as the command builds it: a refusal of one of its blocks thus fails the
    // load, with the lines the command writes when it is refused later.
    bardolex::VerbIndex index;
};

namespace bardolex {
namespace {

// Thrown by the end of a run inside a call, and caught by the call.
struct RunEnded {
    int status;
};

[[noreturn]] void endCall(int status) { throw RunEnded{status}; }

void collect(void* state, std::string_view bytes) {
    static_cast<std::string*>(state)->append(bytes);
}

// While alive, this thread's tracked calls use `registry`, its output is
// collected in `output`, and the end of a run throws RunEnded. Nests: the
// scope it replaces comes back at its end.
class CallScope {
  public:
    explicit CallScope(BlockRegistry* registry)
        : previousRun_(setRunScope(RunScope{registry, &endCall})),
          previousSink_(setOutputSink(OutputSink{&collect, &output})) {}
    ~CallScope() {
        setOutputSink(previousSink_);
        setRunScope(previousRun_);
    }
    CallScope(const CallScope&) = delete;
    CallScope& operator=(const CallScope&) = delete;

    std::string output;

  private:
    RunScope previousRun_;
    OutputSink previousSink_;
};

// A copy of `bytes` with a NUL after them, in a block for bardolex_free, or
// null when the heap refuses it.
char* copyOut(std::string_view bytes) {
    auto* copy = static_cast<char*>(std::malloc(bytes.size() + 1));
    if (copy == nullptr) return nullptr;
    if (!bytes.empty()) std::memcpy(copy, bytes.data(), bytes.size());
    copy[bytes.size()] = '\0';
    return copy;
}

// Hands a failed call's message to the caller, when it asked for one.
int fail(std::string_view text, char** message) {
    if (message == nullptr) return BARDOLEX_ERROR;
    *message = copyOut(text);
    return *message != nullptr ? BARDOLEX_ERROR : BARDOLEX_NOMEM;
}

template <typename Load>
int loadWith(Load load, bardolex_poet** poet, char** message) {
    if (message != nullptr) *message = nullptr;
    if (poet == nullptr) return BARDOLEX_MISUSE;
    *poet = nullptr;
    BlockRegistry* registry = createRegistry();
    if (registry == nullptr) return BARDOLEX_NOMEM;
    std::string output;
    const Poet* loaded = nullptr;
    VerbIndex index{};
    try {
        CallScope scope(registry);
        try {
            loaded = load();
            index = indexVerbs(*loaded);
        } catch (const RunEnded&) {
            output = std::move(scope.output);
        }
    } catch (const std::bad_alloc&) {
        destroyRegistry(registry);
        return BARDOLEX_NOMEM;
    }
    if (index.order == nullptr) {
        destroyRegistry(registry);
        return fail(output, message);
    }
    *poet = new (std::nothrow) bardolex_poet{registry, loaded, index};
    if (*poet == nullptr) {
        destroyRegistry(registry);
        return BARDOLEX_NOMEM;
    }
    return BARDOLEX_OK;
}

// Runs `call(printed)` in a scope of its own, for a function that gives back
// what a command prints and its exit status: `call` returns the status and
// leaves the printed bytes in `printed`. A run that ends inside it ends as
// the command does, with status 1 and what it wrote. Hands the printed bytes
// to `*out`; returns -1 when they cannot be, or `out` or `call` is null.
template <typename Call>
int printedBy(Call call, char** out, std::size_t* length) {
    if (length != nullptr) *length = 0;
    if (out == nullptr) return -1;
    *out = nullptr;
    if constexpr (std::is_null_pointer_v<Call>) {
        return -1;
    } else {
        BlockRegistry* registry = createRegistry();
        if (registry == nullptr) return -1;
        int status = -1;
        try {
            CallScope scope(registry);
            std::string printed;
            try {
                status = call(printed);
            } catch (const RunEnded& ended) {
                status = ended.status;
                printed = std::move(scope.output);
            }
            *out = copyOut(printed);
            if (*out == nullptr) {
                status = -1;
            } else if (length != nullptr) {
                *length = printed.size();
            }
        } catch (const std::bad_alloc&) {
            status = -1;
        }
        destroyRegistry(registry);
        return status;
    }
}

}  // namespace
}  // namespace bardolex

using bardolex::BlockRegistry;
using bardolex::CallScope;
using bardolex::RunEnded;

extern "C" {

const char* bardolex_version(void) { return BARDOLEX_VERSION; }

int bardolex_load(const char* text, size_t length, bardolex_poet** poet, char** message) {
    if (text == nullptr && length > 0) {
        if (message != nullptr) *message = nullptr;
        if (poet != nullptr) *poet = nullptr;
        return BARDOLEX_MISUSE;
    }
    return bardolex::loadWith([&] { return bardolex::loadPoetText(text, length); }, poet, message);
}

int bardolex_load_file(const char* path, bardolex_poet** poet, char** message) {
    if (path == nullptr) {
        if (message != nullptr) *message = nullptr;
        if (poet != nullptr) *poet = nullptr;
        return BARDOLEX_MISUSE;
    }
    return bardolex::loadWith([&] { return bardolex::loadPoet(path); }, poet, message);
}

void bardolex_close(bardolex_poet* poet) {
    if (poet == nullptr) return;
    bardolex::destroyRegistry(poet->registry);
    delete poet;
}

int bardolex_compose(const bardolex_poet* poet, uint32_t seed, int32_t lines, int32_t width,
                     char** poem, size_t* length, char** message) {
    if (message != nullptr) *message = nullptr;
    if (length != nullptr) *length = 0;
    if (poem == nullptr) return BARDOLEX_MISUSE;
    *poem = nullptr;
    if (poet == nullptr) return BARDOLEX_MISUSE;
    BlockRegistry* registry = bardolex::createRegistry();
    if (registry == nullptr) return BARDOLEX_NOMEM;
    int result = BARDOLEX_OK;
    try {
        CallScope scope(registry);
        try {
            // The command's buffers, in its order, then its poem.
            bardolex::PoemBuffers buffers;
            buffers.subject = bardolex::makeTextBuffer(bardolex::kSubjectBuffer);
            buffers.object = bardolex::makeTextBuffer(bardolex::kObjectBuffer);
            buffers.poem = bardolex::makeTextBuffer(bardolex::kPoemBuffer);
            bardolex::RandomSource random;
            bardolex::seed(random, seed);
            bardolex::composePoem(buffers, *poet->poet, &poet->index,
                                  bardolex::PoemShape{lines, width}, random);
            const std::string_view text = buffers.poem.data;
            *poem = bardolex::copyOut(text);
            if (*poem == nullptr) {
                result = BARDOLEX_NOMEM;
            } else if (length != nullptr) {
                *length = text.size();
            }
        } catch (const RunEnded&) {
            result = bardolex::fail(scope.output, message);
        }
    } catch (const std::bad_alloc&) {
        result = BARDOLEX_NOMEM;
    }
    bardolex::destroyRegistry(registry);
    return result;
}

uint32_t bardolex_number(uint32_t seed) { return seed & 0x7FFFFFFFu; }

int bardolex_run(int argc, const char* const* argv, char** output, size_t* length) {
    if (argv == nullptr) return bardolex::printedBy(nullptr, output, length);
    // The command reads every argument it is given, as a string.
    bool misused = argc < 0;
    for (int i = 0; i < argc && !misused; ++i) misused = argv[i] == nullptr;
    if (misused) {
        if (length != nullptr) *length = 0;
        if (output == nullptr) return -1;
        *output = nullptr;
        return BARDOLEX_MISUSE;
    }
    // The command always ends through its end of a run, with what it wrote.
    return bardolex::printedBy([&](std::string&) -> int { bardolex::runBardolex(argc, argv); },
                               output, length);
}

namespace bardolex {
namespace {

int lintWith(const char* text, std::size_t length, const char* name, const LintOptions& options,
             char** report, std::size_t* report_length) {
    if (text == nullptr && length > 0) return printedBy(nullptr, report, report_length);
    return printedBy(
        [&](std::string& printed) {
            LintResult linted =
                lintPoetFile(name != nullptr ? name : "poet.txt",
                             std::string_view(text != nullptr ? text : "", length), options);
            printed = std::move(linted.report);
            return linted.status;
        },
        report, report_length);
}

}  // namespace
}  // namespace bardolex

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
