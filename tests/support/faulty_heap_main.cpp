// bardolex with an allocator that refuses one allocation, for the tests of
// what each refused allocation writes. Usage: bardolex-faulty-heap N
// [arguments...] refuses the Nth tracked allocation (0: none) as if the heap
// could not meet it and, as the run ends, writes the number of allocations
// asked for to standard error.
#include <cstdio>
#include <cstdlib>

#include "base/tracked_memory_testing.h"
#include "driver/run.h"

using namespace bardolex;

namespace {

long failAt = 0;
long allocations = 0;

bool check(std::int64_t) { return ++allocations != failAt; }

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s N [arguments...]\n", argv[0]);
        return 2;
    }
    failAt = std::strtol(argv[1], nullptr, 10);
    setAllocationCheck(&check);
    argv[1] = argv[0];
    const int status = runBardolex(argc - 1, argv + 1, standardOutput());
    std::fflush(stdout);
    std::fprintf(stderr, "allocations: %ld\n", allocations);
    return status;
}
