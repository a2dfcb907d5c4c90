#include "poet/load_failure.h"

#include "driver/output.h"
#include "driver/tracked_memory.h"

void failLoad(const char* message) {
    writeOutput(message);
    shutdown("Couldnt load poet\n");
}
