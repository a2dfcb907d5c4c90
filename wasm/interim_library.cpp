// The C interface over the command's own code, for the WebAssembly build
// until the engine's library is built here: every call is a run in memory,
// its standard output captured from a file of the module's file system.
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "bardolex/bardolex.h"
#include "base/tracked_memory.h"
#include "driver/run.h"
#include "lint/finding.h"
#include "lint/lint.h"
#include "poet/loader.h"

struct bardolex_poet {
    // No loaded poet is kept, only its text: bardolex_compose writes it out and runs the command
    // on it afresh.
    std::string text;
};

namespace {

// Carries the status from throwEnd, through the frames of the run, to the handler in `captured`.
struct RunEnded {
    int status;
};

[[noreturn]] void throwEnd(int status) { throw RunEnded{status}; }

// Both paths are fixed and overwritten by later calls, so calls must not overlap.
constexpr const char* kCapture = "/tmp/bardolex-output";
constexpr const char* kPoetFile = "/tmp/bardolex-poet";

// Runs `step` with standard output going to a file and returns what it wrote
// and the status it ended with (-1 when it returned).
template <typename Step>
int captured(Step step, std::string& output) {
    bardolex::setProcessEnd(&throwEnd);
    // Text buffered before the run must leave for the real output now, or it would land in the
    // capture.
    std::fflush(stdout);
    const int saved = dup(1);
    const int file = open(kCapture, O_RDWR | O_CREAT | O_TRUNC, 0600);
    dup2(file, 1);
    close(file);
    int status = -1;
    try {
        step();
    } catch (const RunEnded& end) {
        status = end.status;
    }
    // The rest of the run's buffered text must be flushed while descriptor 1 is still the file;
    // after the next line it would go to the real output and be missing from `output`.
    std::fflush(stdout);
    dup2(saved, 1);
    close(saved);
    output.clear();
    if (std::FILE* in = std::fopen(kCapture, "rb")) {
        char chunk[4096];
        std::size_t n;
        while ((n = std::fread(chunk, 1, sizeof chunk, in)) > 0) output.append(chunk, n);
        std::fclose(in);
    }
    return status;
}

// The block comes from malloc because bardolex_free releases it with free. `length` may be null
// and leaves out the closing zero byte.
char* copyOut(const std::string& text, std::size_t* length) {
    char* block = static_cast<char*>(std::malloc(text.size() + 1));
    std::memcpy(block, text.data(), text.size());
    block[text.size()] = '\0';
    if (length) *length = text.size();
    return block;
}

void writeFile(const char* path, const std::string& text) {
    std::FILE* out = std::fopen(path, "wb");
    std::fwrite(text.data(), 1, text.size(), out);
    std::fclose(out);
}

int runArguments(std::vector<std::string> arguments, std::string& output) {
    std::vector<char*> argv;
    // The pointers lead into the strings of `arguments`, so the loop takes references and the
    // vector stays unchanged until the run is over.
    for (std::string& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);
    return captured([&] { bardolex::runBardolex(static_cast<int>(arguments.size()), argv.data()); },
                    output);
}

}  // namespace

extern "C" {

const char* bardolex_version(void) { return BARDOLEX_VERSION; }

// Loads the text once to test it and keeps a copy. The caller releases the poet with
// bardolex_close and a message with bardolex_free.
int bardolex_load(const char* text, size_t length, bardolex_poet** poet, char** message) {
    if (message) *message = nullptr;
    if (!poet) return BARDOLEX_MISUSE;
    *poet = nullptr;
    // The text ends at its first zero byte or after `length` bytes, whichever comes first.
    std::string bytes(text, strnlen(text, length));
    writeFile(kPoetFile, bytes);
    std::string output;
    const int status = captured(
        [] {
            bardolex::loadPoet(kPoetFile);
            bardolex::shutdown(nullptr);
        },
        output);
    (void)status;
    // The output decides, not the status: a load that wrote anything counts as failed, and what it
    // wrote is the message.
    if (!output.empty()) {
        if (message) *message = copyOut(output, nullptr);
        return BARDOLEX_ERROR;
    }
    *poet = new bardolex_poet{bytes};
    return BARDOLEX_OK;
}

void bardolex_close(bardolex_poet* poet) { delete poet; }

int bardolex_compose(const bardolex_poet* poet, uint32_t seed, int32_t lines, int32_t width,
                     char** poem, size_t* length, char** message) {
    if (message) *message = nullptr;
    if (length) *length = 0;
    if (!poet || !poem) return BARDOLEX_MISUSE;
    *poem = nullptr;
    writeFile(kPoetFile, poet->text);
    std::string output;
    runArguments({"bardolex", kPoetFile, "-S" + std::to_string(seed), "-L" + std::to_string(lines),
                  "-W" + std::to_string(width)},
                 output);
    // A poem is known by the number printed before it. Seed 2147483649 loses its top bit and gives
    // 1, so the header is 6 bytes; of 100 bytes of output, the poem is the 92 after it, without
    // the last two. Output that does not start so is returned as the message.
    const std::string header = "\n " + std::to_string(seed & 0x7FFFFFFFu) + " \n\n";
    if (output.size() >= header.size() + 2 && output.compare(0, header.size(), header) == 0) {
        *poem = copyOut(output.substr(header.size(), output.size() - header.size() - 2), length);
        return BARDOLEX_OK;
    }
    if (message) *message = copyOut(output, nullptr);
    return BARDOLEX_ERROR;
}

// This must stay the same mask as in bardolex_compose: seeds 5 and 2147483653 both give 5.
uint32_t bardolex_number(uint32_t seed) { return seed & 0x7FFFFFFFu; }

// Returns the status the run ended with, or -1 both for a null argument and for a run that
// returned without ending the process. `argv` is read by count and needs no closing null.
int bardolex_run(int argc, const char* const* argv, char** output, size_t* length) {
    if (!output || !argv) return -1;
    std::vector<std::string> arguments(argv, argv + argc);
    std::string text;
    const int status = runArguments(arguments, text);
    *output = copyOut(text, length);
    return status;
}

// Needs no capture, as the findings come back as values. Returns 2 with any error, 1 with warnings
// alone, 0 with neither and -1 without a place for the report.
int bardolex_lint(const char* text, size_t length, const char* name, char** report,
                  size_t* report_length) {
    if (!report) return -1;
    const std::vector<bardolex::Finding> findings =
        bardolex::lintPoetText(std::string(text ? text : "", length));
    std::string out;
    std::int64_t errors = 0;
    std::int64_t warnings = 0;
    for (const bardolex::Finding& finding : findings) {
        out += bardolex::formatFinding(name ? name : "poet.txt", finding);
        // Each finding that is not an error counts as a warning.
        ++(finding.severity == bardolex::Severity::Error ? errors : warnings);
    }
    out += bardolex::formatSummary(errors, warnings);
    *report = copyOut(out, report_length);
    return errors > 0 ? 2 : warnings > 0 ? 1 : 0;
}

void bardolex_free(void* block) { std::free(block); }

}  // extern "C"
