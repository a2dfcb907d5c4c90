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

void runBardolex(int argc, char** argv) {
    // A program started without even its own name has no arguments either.
    const std::span<char* const> arguments(argv + 1,
                                           argc > 1 ? static_cast<std::size_t>(argc - 1) : 0);
    if (!arguments.empty() && std::string_view(arguments[0]) == "?") showHelp();

    const Poet* poet = loadPoet(arguments.empty() ? "poet.txt" : arguments[0]);
    PoemBuffers buffers;
    buffers.subject = makeTextBuffer(256, "Couldnt allocate space for subject string\n");
    buffers.object = makeTextBuffer(256, "Couldnt allocate space for object string\n");
    RunSettings settings{PoemShape{}, static_cast<std::uint32_t>(std::time(nullptr))};
    if (!arguments.empty()) applyOptions(arguments.subspan(1), settings);
    buffers.poem = makeTextBuffer(64000, "Ran out of memory allocating buffer to recieve poems\n");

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
