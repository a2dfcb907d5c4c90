// libFuzzer target over a whole run: an input is a 12-byte header of options
// and an allocation to refuse, then the poet file. One process runs many
// inputs, each run returning its status with its output collected here.
#include <dirent.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "base/output.h"
#include "base/tracked_memory_testing.h"
#include "driver/command_line.h"
#include "driver/run.h"

using namespace bardolex;

namespace {

// Little-endian: seed (4 bytes), width (4), lines (1), flags (1), the
// tracked allocation to refuse (2; 0 refuses none).
constexpr std::size_t kHeaderSize = 12;
// Every poem is at most this long, so that one input stays quick.
constexpr std::int32_t kMaxLines = 8;
constexpr std::uint8_t kHelpAfterLoading = 1;  // flag: a -h after the other options

// The last lines that a run that stops without a poem can write.
constexpr std::string_view kFinalMessages[] = {
    "Couldnt load poet\n",
    "It went wrong\n",
    "Ran out of memory\n",
    "Couldnt find nouns to fit any verb\n",
};

[[noreturn]] void fail(const char* what) {
    std::fprintf(stderr, "bardolex fuzz: %s\n", what);
    std::abort();
}

std::int64_t refuseAt = 0;
std::int64_t allocations = 0;

bool checkAllocation(std::int64_t) { return ++allocations != refuseAt; }

// What a run wrote, kept in constant space however long the poem: its first
// bytes, its last bytes and its length.
struct Written {
    std::string head;
    std::string tail;
    std::size_t length = 0;
};
constexpr std::size_t kKept = 1024;
Written output;

void keepOutput(void*, std::string_view written) {
    const std::size_t size = written.size();
    if (output.head.size() < kKept) {
        output.head += written.substr(0, kKept - output.head.size());
    }
    output.tail += written.substr(written.size() - std::min(written.size(), kKept));
    if (output.tail.size() > kKept) output.tail.erase(0, output.tail.size() - kKept);
    output.length += size;
}

std::size_t openFileCount() {
    DIR* fds = opendir("/proc/self/fd");
    if (fds == nullptr) fail("cannot list /proc/self/fd");
    std::size_t count = 0;
    while (readdir(fds) != nullptr) ++count;
    closedir(fds);
    return count;
}

std::string poetPath;

void removePoetFile() { std::remove(poetPath.c_str()); }

std::uint32_t readLittleEndian(const std::uint8_t* bytes, int count) {
    std::uint32_t value = 0;
    for (int i = count - 1; i >= 0; --i) value = value << 8 | bytes[i];
    return value;
}

bool endsWith(std::string_view text, std::string_view end) {
    return text.size() >= end.size() && text.substr(text.size() - end.size()) == end;
}

// The output must be what one of the run's paths writes: messages that end
// with a final one, the help text if it was asked for, or a poem in its frame.
// A stop that no input should reach, such as freeing an untracked block,
// fails here too.
void checkOutput(std::uint32_t seed, std::int32_t lines, bool helpAsked) {
    const std::string_view head = output.head;
    const std::string_view tail = output.tail;
    for (std::string_view message : kFinalMessages) {
        if (endsWith(tail, message)) return;
    }
    if (helpAsked) {
        const std::string_view help = kHelpText;
        if (output.length == help.size() && head == help) return;
        fail("the help was asked for, but something else was written");
    }
    const std::string header = "\n " + std::to_string(seed & 0x7FFFFFFFu) + " \n\n";
    if (head.substr(0, header.size()) != header) fail("the output is neither a message nor a poem");
    if (lines <= 0) {
        if (output.length != header.size() + 2 || !endsWith(tail, "\n\n")) {
            fail("a poem of no lines is not empty");
        }
    } else if (output.length < header.size() + 4 || !endsWith(tail, ".\n\n\n")) {
        fail("the poem does not end with a period and two line feeds");
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    poetPath = (std::filesystem::temp_directory_path() /
                ("bardolex-fuzz-" + std::to_string(getpid()) + ".txt"))
                   .string();
    std::atexit(&removePoetFile);
    setAllocationCheck(&checkAllocation);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < kHeaderSize) return -1;
    const std::uint32_t seed = readLittleEndian(data, 4);
    const std::uint32_t width = readLittleEndian(data + 4, 4);
    auto lines = static_cast<std::int32_t>(static_cast<std::int8_t>(data[8]));
    if (lines > kMaxLines) lines %= kMaxLines + 1;
    const bool helpAsked = (data[9] & kHelpAfterLoading) != 0;
    refuseAt = readLittleEndian(data + 10, 2);

    FILE* poet = std::fopen(poetPath.c_str(), "wb");
    if (poet == nullptr) fail("cannot write the poet file");
    std::fwrite(data + kHeaderSize, 1, size - kHeaderSize, poet);
    std::fclose(poet);

    // The options go through the command line as a user writes them; the
    // values wrap modulo 2^32 there, so negative ones are written unsigned.
    std::vector<std::string> arguments{
        "bardolex",
        poetPath,
        "-S" + std::to_string(seed),
        "-W" + std::to_string(width),
        "-L" + std::to_string(static_cast<std::uint32_t>(lines)),
    };
    if (helpAsked) arguments.push_back("-h");
    std::vector<const char*> argv;
    for (const std::string& argument : arguments) argv.push_back(argument.c_str());
    argv.push_back(nullptr);

    output = Written{};
    allocations = 0;
    const std::size_t filesBefore = openFileCount();
    const std::int64_t heldBefore = heapBlocksHeld();
    const int status =
        runBardolex(static_cast<int>(arguments.size()), argv.data(), Output{&keepOutput, nullptr});
    if (status != 1) fail("the run ended with a status other than 1");
    if (heapBlocksHeld() != heldBefore) fail("heap blocks are left after the run");
    if (openFileCount() != filesBefore) fail("a file stays open after the run");
    checkOutput(seed, lines, helpAsked);
    return 0;
}
