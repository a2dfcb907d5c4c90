// bardolex with a heap that refuses one request, for the tests of what each
// refused allocation writes. Usage: bardolex-faulty-heap N [arguments...]
// refuses the Nth heap request (0: none) and, as the run ends, writes the
// number of requests made to standard error.
#include <cstdio>
#include <cstdlib>

#include "driver/run.h"
#include "driver/tracked_memory.h"

namespace {

long failAt = 0;
long requests = 0;

void* allocate(std::size_t size) { return ++requests == failAt ? nullptr : std::malloc(size); }

void release(void* block) { std::free(block); }

[[noreturn]] void end(int status) {
    std::fprintf(stderr, "requests: %ld\n", requests);
    std::exit(status);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s N [arguments...]\n", argv[0]);
        return 2;
    }
    failAt = std::strtol(argv[1], nullptr, 10);
    setHeapFunctions(HeapFunctions{&allocate, &release});
    setProcessEnd(&end);
    argv[1] = argv[0];
    runBardolex(argc - 1, argv + 1);
}
