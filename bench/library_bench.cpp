// Poems per second with libbardolex, against whole runs of the command:
// loads of a poet file in process, poems composed in process on one thread
// and on eight sharing the poet, and runs of `bardolex FILE -SN`.
// Usage: bardolex-library-bench BARDOLEX POET_FILE
//        bardolex-library-bench --poems POET_FILE [POEMS]
// The second form times poems as bench/wasm_poems.mjs times the npm
// package's, seed by seed after the same warm-up, for the two side by side.
#include <bardolex/bardolex.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

// Runs one of two modes, picked in main. With --poems, one thread composes consecutive seeds and
// the mean time is printed. Otherwise the poet is loaded repeatedly for a median time, and the
// last one loaded composes for a fixed time on one thread, then on eight; the command is then
// spawned repeatedly, and the ratios come from these figures. The poet is shared by the workers,
// so it is closed only after they are joined.
extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// Takes a copy, so sorting leaves the caller's order alone. Needs at least one value; an even
// count gives the upper of the two middle ones, so 200 load times yield the one at index 100.
double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// Poems composed by `threads` threads in about `seconds`, per second.
double poemsPerSecond(const bardolex_poet* poet, int threads, double seconds) {
    std::atomic<std::uint64_t> poems{0};
    std::atomic<bool> stop{false};
    std::vector<std::thread> workers;
    const Clock::time_point start = Clock::now();
    for (int t = 0; t < threads; ++t) {
        workers.emplace_back([&, t] {
            std::uint64_t made = 0;
            // Thread t starts at seed t * 2^24, so thread 1 begins at 16777216 and the threads use
            // separate seeds unless one makes more than 16777216 poems. The count is local, so the
            // shared total is touched once per thread, not once per poem.
            for (std::uint32_t seed = static_cast<std::uint32_t>(t) << 24; !stop; ++seed, ++made) {
                char* poem = nullptr;
                if (bardolex_compose(poet, seed, 6, 60, &poem, nullptr, nullptr) != BARDOLEX_OK) {
                    std::fprintf(stderr, "no poem for seed %u\n", seed);
                    std::abort();
                }
                bardolex_free(poem);
            }
            poems += made;
        });
    }
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
    stop = true;
    // Once joined, every worker has added its count. The time is read after this, so it also
    // covers the poems finished after the stop flag was set, which are counted too.
    for (std::thread& worker : workers) worker.join();
    return static_cast<double>(poems) / secondsSince(start);
}

// The median time of one whole run of the command, in seconds.
double commandRun(const char* binary, const char* file, int runs) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Only the child's standard output is redirected, so its poems do not mix with the figures
    // printed here.
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        const std::string seed = "-S" + std::to_string(i);
        char* argv[] = {const_cast<char*>(binary), const_cast<char*>(file),
                        const_cast<char*>(seed.c_str()), nullptr};
        const Clock::time_point start = Clock::now();
        pid_t pid = 0;
        if (posix_spawn(&pid, binary, &actions, nullptr, argv, environ) != 0) {
            std::perror(binary);
            std::exit(1);
        }
        int status = 0;
        // Waiting makes the sample span the child's whole life, from spawn to exit, and reaps it
        // before the next run starts.
        waitpid(pid, &status, 0);
        times.push_back(secondsSince(start));
    }
    posix_spawn_file_actions_destroy(&actions);
    return median(times);
}

}  // namespace

// Microseconds a poem for seeds 0 to count - 1, after poems for a third of a
// second, as bench/wasm_poems.mjs warms up.
constexpr double kWarmUpSeconds = 0.3;

int timePoems(const char* file, long count) {
    std::ifstream in(file, std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    bardolex_poet* poet = nullptr;
    if (bardolex_load(text.data(), text.size(), &poet, nullptr) != BARDOLEX_OK) {
        std::fprintf(stderr, "%s does not load\n", file);
        return 1;
    }
    const auto poem = [&](std::uint32_t seed) {
        char* made = nullptr;
        std::size_t length = 0;
        if (bardolex_compose(poet, seed, 6, 60, &made, &length, nullptr) != BARDOLEX_OK) {
            std::fprintf(stderr, "no poem for seed %u\n", seed);
            std::abort();
        }
        bardolex_free(made);
        return length;
    };
    // The clock is looked at once per 1000 poems, so the warm-up composes at least 1000 and may
    // overrun the limit by part of a batch.
    for (const Clock::time_point warm = Clock::now(); secondsSince(warm) < kWarmUpSeconds;) {
        for (std::uint32_t seed = 0; seed < 1000; ++seed) poem(seed);
    }
    std::size_t bytes = 0;
    const Clock::time_point start = Clock::now();
    for (long seed = 0; seed < count; ++seed) bytes += poem(static_cast<std::uint32_t>(seed));
    const double seconds = secondsSince(start);
    bardolex_close(poet);
    std::printf("%ld poems in %.3f s: %.2f us a poem (%zu characters)\n", count, seconds,
                seconds / static_cast<double>(count) * 1e6, bytes);
    return 0;
}

int main(int argc, char** argv) {
    if ((argc == 3 || argc == 4) && std::string(argv[1]) == "--poems") {
        return timePoems(argv[2], argc == 4 ? std::atol(argv[3]) : 20000);
    }
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s BARDOLEX POET_FILE | --poems POET_FILE [POEMS]\n", argv[0]);
        return 2;
    }
    std::ifstream in(argv[2], std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());

    std::vector<double> loads;
    bardolex_poet* poet = nullptr;
    for (int i = 0; i < 200; ++i) {
        // Closing the previous poet before the clock starts keeps that work out of the load time.
        // The poet of the last pass stays open for the measurements below.
        bardolex_close(poet);
        const Clock::time_point start = Clock::now();
        if (bardolex_load(text.data(), text.size(), &poet, nullptr) != BARDOLEX_OK) {
            std::fprintf(stderr, "%s does not load\n", argv[2]);
            return 1;
        }
        loads.push_back(secondsSince(start));
    }

    // May be 0 when the count is unknown; the report then says fewer than 8 cores.
    const unsigned cores = std::thread::hardware_concurrency();
    const double one = poemsPerSecond(poet, 1, 2.0);
    const double eight = poemsPerSecond(poet, 8, 2.0);
    const double run = commandRun(argv[1], argv[2], 300);
    bardolex_close(poet);

    std::printf("libbardolex on %s, %u cores\n", argv[2], cores);
    std::printf("  load in process        %9.1f us\n", median(loads) * 1e6);
    std::printf("  poems/s, 1 thread      %9.0f   (%.2f us a poem)\n", one, 1e6 / one);
    std::printf("  poems/s, 8 threads     %9.0f   (%.2f times 1 thread%s)\n", eight, eight / one,
                cores >= 8 ? "; target 6" : "; fewer than 8 cores");
    std::printf("  one run of the command %9.1f us\n", run * 1e6);
    // Seconds per run times poems per second gives the poems composed during one run: 0.002 s at
    // 250000 poems/s is 500.
    std::printf("  a poem in process is %.0f times faster than a run (target 500)\n", run * one);
    return 0;
}
