// libFuzzer target over bardolex-poem's command line: an input is its
// arguments apart by NUL bytes, each run in process through runPoem twice
// (getopt_long's state must not carry over), against a folder of its own
// that holds good and bad vocabularies. It works in that folder: give
// libFuzzer absolute paths.
#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "poem/command_line.h"
#include "poem/poem.h"

using namespace bardolex;

namespace {

namespace fs = std::filesystem;

constexpr std::size_t kMostArguments = 16;
// Standard output takes this much; then it fails as a full disk does.
constexpr std::size_t kOutputRoom = 256 * 1024;

[[noreturn]] void fail(const char* what, const std::string& errors = {}) {
    std::fprintf(stderr, "bardolex-poem fuzz: %s\n%s", what, errors.c_str());
    std::abort();
}

struct Written {
    std::string bytes;
    std::size_t room;
};

int keep(void* context, const char* bytes, std::size_t size) {
    Written& written = *static_cast<Written*>(context);
    if (written.bytes.size() + size > written.room) return ENOSPC;
    written.bytes.append(bytes, size);
    return 0;
}

fs::path folder;
int standardInput = -1;

void writeFile(const fs::path& path, std::string_view bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

std::string sourceFile(const char* relative) {
    std::ifstream file(fs::path(BARDOLEX_SOURCE_DIR) / relative, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), {});
}

void removeFolder() {
    std::error_code ignored;
    fs::remove_all(folder, ignored);
}

// A line count of more than 9999 makes one poem slow to compose, and a count
// of poems as large makes many: empty poems (-l0) take a byte each, and the
// command writes 64 KB at a time, so the output's room stops them late.
// Numbers of 20 digits or more are refused by every option, so only the
// numbers between are left out.
bool tooSlow(std::string_view argument) {
    std::size_t digits = 0;
    bool leading = true;
    for (std::size_t i = 0; i <= argument.size(); ++i) {
        const bool digit = i < argument.size() && argument[i] >= '0' && argument[i] <= '9';
        if (digit) {
            if (!(leading && argument[i] == '0')) {
                leading = false;
                ++digits;
            }
            continue;
        }
        if (digits > 4 && digits < 20) return true;
        digits = 0;
        leading = true;
    }
    return false;
}

struct Outcome {
    int status;
    std::string out;
    std::string err;
};

Outcome run(std::vector<std::string> arguments) {
    std::vector<char*> argv;
    for (std::string& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);
    Written out{{}, kOutputRoom};
    Written err{{}, static_cast<std::size_t>(-1)};
    if (lseek(standardInput, 0, SEEK_SET) != 0) fail("cannot rewind standard input");
    const PoemEnvironment environment{
        Sink{&out, &keep}, Sink{&err, &keep},          standardInput,
        nullptr,           (folder / "data").string(), 1766188800,
    };
    const int status = runPoem(static_cast<int>(argv.size() - 1), argv.data(), environment);
    return {status, std::move(out.bytes), std::move(err.bytes)};
}

void check(const Outcome& outcome) {
    const std::string_view err = outcome.err;
    switch (outcome.status) {
        case 0:
            if (!err.empty()) fail("status 0 with a message", outcome.err);
            break;
        case 1:
            if (err.empty()) fail("status 1 without a message");
            break;
        case 2:
            if (!outcome.out.empty()) fail("a usage error wrote to standard output");
            if (!err.ends_with(kTryHelp) || err.find('\n') + 1 + kTryHelp.size() != err.size()) {
                fail("a usage error is not one line and the pointer to --help", outcome.err);
            }
            break;
        default:
            fail("an exit status other than 0, 1 or 2", outcome.err);
    }
    // Every line of a message is the command's.
    for (std::size_t start = 0; start < err.size();) {
        const std::size_t end = err.find('\n', start);
        if (end == std::string_view::npos) fail("a message does not end its line", outcome.err);
        const std::string_view line = err.substr(start, end - start);
        if (!line.starts_with("bardolex-poem: ") &&
            line != kTryHelp.substr(0, kTryHelp.size() - 1)) {
            fail("a message line does not start with the command's name", outcome.err);
        }
        start = end + 1;
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    std::string pattern = (fs::temp_directory_path() / "bardolex-poem-fuzz-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) fail("cannot make a folder");
    folder = pattern;
    std::atexit(&removeFolder);
    fs::create_directories(folder / "data" / "examples");
    const std::string poet = sourceFile("poet.txt");
    writeFile(folder / "data" / "poet.txt", poet);
    writeFile(folder / "data" / "examples" / "sea.txt", sourceFile("examples/sea.txt"));
    writeFile(folder / "bad.txt", "&EXCLAMATIONS\nO\n&ENDEXCLAMATIONS\n&NOUNS\nthe king /a/\n");
    writeFile(folder / "nofit.txt",
              "&EXCLAMATIONS\nO\n&ENDEXCLAMATIONS\n&NOUNS\nthe king(he) /a/\n&ENDNOUNS\n"
              "&VERBS\n/a/b/\n*sub sees *obj\n&ENDVERBS\n&QUALITIES\n&ENDQUALITIES\n");
    writeFile(folder / "odd.txt", "; \"odd\"\t\x01\xff\n" + poet);
    fs::create_directories(folder / "folder.txt");
    if (chdir(folder.c_str()) != 0) fail("cannot enter the folder");
    standardInput = memfd_create("standard-input", 0);
    if (standardInput < 0) fail("cannot make standard input");
    const std::string bad = "&NOUNS\n\xff\n";
    if (write(standardInput, bad.data(), bad.size()) != static_cast<ssize_t>(bad.size())) {
        fail("cannot fill standard input");
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::vector<std::string> arguments{"bardolex-poem"};
    std::string_view rest(reinterpret_cast<const char*>(data), size);
    while (!rest.empty()) {
        const std::size_t end = rest.find('\0');
        const std::string_view argument = rest.substr(0, end);
        // No path: only the folder's own files are read.
        if (argument.find('/') != std::string_view::npos || tooSlow(argument)) return -1;
        arguments.emplace_back(argument);
        if (arguments.size() > kMostArguments || end == std::string_view::npos) break;
        rest.remove_prefix(end + 1);
    }
    const Outcome first = run(arguments);
    check(first);
    const Outcome again = run(arguments);
    if (again.status != first.status || again.out != first.out || again.err != first.err) {
        fail("the same arguments ran otherwise the second time", first.err + again.err);
    }
    return 0;
}
