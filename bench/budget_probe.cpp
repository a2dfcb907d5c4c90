// The programs that bench/budget counts the instructions of under callgrind:
// one load of a poet file, or many poems from one loaded poet, through the C
// library. Only the measured part is collected (callgrind's client requests,
// which do nothing outside valgrind), and nothing depends on the clock, the
// environment or a random source, so that a count repeats exactly: the name
// index's multiplier, drawn at random in the programs, is pinned here.
// Usage: bardolex-budget-probe load FILE
//        bardolex-budget-probe poems FILE COUNT LINES
#include <bardolex/bardolex.h>
#include <valgrind/callgrind.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "poet/types_testing.h"

namespace {

int usage(const char* name) {
    std::fprintf(stderr, "usage: %s load FILE | poems FILE COUNT LINES\n", name);
    return 2;
}

int load(const char* file) {
    bardolex_poet* poet = nullptr;
    CALLGRIND_TOGGLE_COLLECT;
    const int result = bardolex_load_file(file, &poet, nullptr);
    bardolex_close(poet);
    CALLGRIND_TOGGLE_COLLECT;
    if (result != BARDOLEX_OK) {
        std::fprintf(stderr, "%s does not load\n", file);
        return 1;
    }
    std::printf("loaded %s\n", file);
    return 0;
}

// Seeds 0 to count - 1, each poem of `lines` lines at 60 characters.
int poems(const char* file, long count, int lines) {
    bardolex_poet* poet = nullptr;
    if (bardolex_load_file(file, &poet, nullptr) != BARDOLEX_OK) {
        std::fprintf(stderr, "%s does not load\n", file);
        return 1;
    }
    std::size_t bytes = 0;
    int failures = 0;
    CALLGRIND_TOGGLE_COLLECT;
    for (long seed = 0; seed < count; ++seed) {
        char* poem = nullptr;
        std::size_t length = 0;
        if (bardolex_compose(poet, static_cast<std::uint32_t>(seed), lines, 60, &poem, &length,
                             nullptr) != BARDOLEX_OK) {
            ++failures;
        }
        bytes += length;
        bardolex_free(poem);
    }
    CALLGRIND_TOGGLE_COLLECT;
    bardolex_close(poet);
    if (failures > 0) {
        std::fprintf(stderr, "%d poems failed\n", failures);
        return 1;
    }
    // The bytes written tell a change of the poems from a change of their cost.
    std::printf("%ld poems of %d lines, %zu bytes\n", count, lines, bytes);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    bardolex::pinNameMultiplier(0x9E3779B97F4A7C15u);
    if (argc == 3 && std::strcmp(argv[1], "load") == 0) return load(argv[2]);
    if (argc == 5 && std::strcmp(argv[1], "poems") == 0) {
        return poems(argv[2], std::atol(argv[3]), std::atoi(argv[4]));
    }
    return usage(argv[0]);
}
