#include "poet/load_failure.h"

#include "base/output.h"
#include "base/tracked_memory.h"

namespace bardolex {

void failLoad(const char* message) {
    writeOutput(message);
    shutdown("Couldnt load poet\n");
}

}  // namespace bardolex
