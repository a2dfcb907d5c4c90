#include "driver/run.h"

#include <ctime>
#include <span>
#include <string_view>

#include "base/output.h"
#include "base/tracked_memory.h"
#include "composer/compose.h"
#include "composer/random.h"
#include "driver/command_line.h"
#include "poet/loader.h"

namespace bardolex {

void runBardolex(int argc, const char* const* argv) {
    // A program started without even its own name has no arguments either.
    const std::span<const char* const> arguments(argv + 1,
                                                 argc > 1 ? static_cast<std::size_t>(argc - 1) : 0);
    if (!arguments.empty() && std::string_view(arguments[0]) == "?") showHelp();

    // The order of the steps below is the order of the run's allocations,
    // which the messages of a refused one follow: the poet, the subject and
    // object buffers, then (after the options, so that a help option ends
    // the run before it) the poem buffer, then the composer's own.
    const Poet* poet = loadPoet(arguments.empty() ? "poet.txt" : arguments[0]);
    PoemBuffers buffers;
    buffers.subject = makeTextBuffer(kSubjectBuffer);
    buffers.object = makeTextBuffer(kObjectBuffer);
    RunSettings settings{PoemShape{}, static_cast<std::uint32_t>(std::time(nullptr))};
    if (!arguments.empty()) applyOptions(arguments.subspan(1), settings);
    buffers.poem = makeTextBuffer(kPoemBuffer);

    RandomSource random;
    seed(random, settings.seed);
    composePoem(buffers, *poet, settings.shape, random);

    // The generator ignores the seed's top bit, so the number shown here,
    // given back with -S, reproduces the poem.
    writeOutput("\n ");
    writeDecimal(settings.seed & 0x7FFFFFFFu);
    writeOutput(" \n\n");
    writeOutput(buffers.poem.data);
    writeOutput("\n\n");
    shutdown(nullptr);
}

}  // namespace bardolex
