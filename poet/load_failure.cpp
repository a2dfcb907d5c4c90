/*
 * Ends the run when a load fails, cause first.
 */
#include "poet/load_failure.h"

#include "base/output.h"
#include "base/tracked_memory.h"
#include "poet/messages.h"

namespace bardolex {

// shutdown must not return, since the header declares this noreturn.
void failLoad(const char* message) {
    writeOutput(message);
    shutdown(messages::kCouldntLoadPoet);
}

}  // namespace bardolex
