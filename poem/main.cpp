// bardolex-poem [OPTION]... [VOCABULARY]: the engine's poems for scripts and
// people, with the conventions of every modern command. The run itself is
// runPoem; this gives it the process's streams, environment and clock.
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <system_error>

#include "poem/poem.h"

namespace {

constexpr int kStandardOutput = STDOUT_FILENO;
constexpr int kStandardError = STDERR_FILENO;

// The installed vocabularies lie at BARDOLEX_DATA_FROM_BIN from the folder
// of the executable itself, so that an installation works under any prefix
// and after it has been moved.
std::string dataFolder() {
    std::error_code error;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error) return BARDOLEX_DATA_FALLBACK;
    return (self.parent_path() / BARDOLEX_DATA_FROM_BIN).lexically_normal().string();
}

}  // namespace

int main(int argc, char** argv) {
    const bardolex::PoemEnvironment environment{
        bardolex::descriptorSink(&kStandardOutput),
        bardolex::descriptorSink(&kStandardError),
        STDIN_FILENO,
        std::getenv("BARDOLEX_PATH"),
        dataFolder(),
        static_cast<std::uint32_t>(std::time(nullptr)),
    };
    const int status = bardolex::runPoem(argc, argv, environment);
    if (status == bardolex::kClosedPipe) {
        // Ended by the closed pipe as cat is, even where SIGPIPE was ignored
        // and the write failed with EPIPE instead.
        std::signal(SIGPIPE, SIG_DFL);
        std::raise(SIGPIPE);
    }
    return status;
}
