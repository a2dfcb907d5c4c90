#include "driver/run.h"

#include <ctime>
#include <span>
#include <string_view>

#include "base/status.h"
#include "base/tracked_memory.h"
#include "composer/compose.h"
#include "composer/random.h"
#include "driver/command_line.h"
#include "poet/loader.h"

namespace bardolex {

namespace {

// The run up to its end: what it writes on success, or the failure that
// stopped it, whose lines its caller writes.
Status run(BlockRegistry& blocks, std::span<const char* const> arguments, const Output& output) {
    if (!arguments.empty() && std::string_view(arguments[0]) == "?") {
        write(output, kHelpText);
        return Status{};
    }

    // The order of the steps below is the order of the run's allocations,
    // which the messages of a refused one follow: the poet, the subject and
    // object buffers, then (after the options, so that a help option ends
    // the run before it) the poem buffer, then the composer's own.
    const Poet* poet = nullptr;
    if (Status status = loadPoet(blocks, arguments.empty() ? "poet.txt" : arguments[0], poet);
        !status.ok()) {
        return status;
    }
    PoemBuffers buffers{};
    if (Status status = makeTextBuffer(blocks, kSubjectBuffer, buffers.subject); !status.ok()) {
        return status;
    }
    if (Status status = makeTextBuffer(blocks, kObjectBuffer, buffers.object); !status.ok()) {
        return status;
    }
    RunSettings settings{PoemShape{}, static_cast<std::uint32_t>(std::time(nullptr))};
    if (!arguments.empty() && applyOptions(arguments.subspan(1), settings)) {
        write(output, kHelpText);
        return Status{};
    }
    if (Status status = makeTextBuffer(blocks, kPoemBuffer, buffers.poem); !status.ok()) {
        return status;
    }

    RandomSource random;
    seed(random, settings.seed);
    if (Status status =
            composePoem(blocks, buffers, *poet, nullptr, nullptr, settings.shape, random);
        !status.ok()) {
        return status;
    }

    // The generator ignores the seed's top bit, so the number shown here,
    // given back with -S, reproduces the poem.
    write(output, "\n ");
    writeDecimal(output, settings.seed & 0x7FFFFFFFu);
    write(output, " \n\n");
    write(output,
          std::string_view(buffers.poem.data, static_cast<std::size_t>(buffers.poemLength)));
    write(output, "\n\n");
    return Status{};
}

}  // namespace

int runBardolex(int argc, const char* const* argv, const Output& output) {
    // A program started without even its own name has no arguments either.
    const std::span<const char* const> arguments(argv + 1,
                                                 argc > 1 ? static_cast<std::size_t>(argc - 1) : 0);
    BlockRegistry blocks;
    // A failure's lines may point into the run's blocks: written first.
    writeStatus(output, run(blocks, arguments, output));
    releaseAll(blocks);
    return 1;
}

}  // namespace bardolex
