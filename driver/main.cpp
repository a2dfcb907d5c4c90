/*
 * Runs the program once on standard output, returning its exit status.
 */
#include "driver/run.h"

int main(int argc, char** argv) {
    return bardolex::runBardolex(argc, argv, bardolex::standardOutput());
}
