/*
 * Turns a file name or an open stream into a LintInput that holds either all the bytes or a
 * problem in words. A named file goes through readPoetFile; a stream is gathered chunk by chunk
 * under the same size limit. When a named file opens but cannot be read, its kind and size are
 * looked up for a clearer reason than errno gives.
 */
#include "lint/input.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdint>
#include <cstring>

#include "base/tracked_memory.h"

namespace bardolex {

namespace {

std::string withError(std::string what, int error) {
    if (error != 0) what += std::string(": ") + std::strerror(error);
    return what;
}

}  // namespace

std::string readProblem(const char* fileName, ReadFailure failure, int error) {
    if (failure == ReadFailure::Open) return withError("cannot open the file", error);
    // If this fails too, or the status explains nothing, the errno passed in is told instead.
    struct stat status {};
    if (::stat(fileName, &status) == 0) {
        // A directory opens and tells the largest size there is; a pipe or a
        // socket cannot be sought, so bardolex refuses them as well.
        if (S_ISDIR(status.st_mode)) return "cannot read the file: it is a directory";
        if (S_ISFIFO(status.st_mode)) {
            return "cannot read the file: it is a named pipe, which cannot be read as a file of "
                   "known size";
        }
        if (S_ISSOCK(status.st_mode)) return "cannot read the file: it is a socket";
        if (S_ISREG(status.st_mode) &&
            static_cast<std::uint64_t>(status.st_size) > kLargestPoetFile) {
            return kTooLargeProblem;
        }
    }
    return withError("cannot read the file", error);
}

LintInput readPoetInput(const char* fileName) {
    BlockRegistry blocks;
    PoetFileText file{};
    if (!readPoetFile(blocks, fileName, file).ok()) {
        releaseAll(blocks);
        return LintInput{false, "", "", "", true};
    }
    if (file.failure != ReadFailure::None) {
        return LintInput{false, "", readProblem(fileName, file.failure, file.error),
                         readFailureMessage(file.failure)};
    }
    // Copied by length, so a NUL does not cut the text short, and before releaseAll gives the
    // blocks back.
    LintInput input{true, std::string(file.text, static_cast<std::size_t>(file.length)), "", ""};
    releaseAll(blocks);
    return input;
}

LintInput readStreamInput(std::FILE* stream) {
    LintInput input{true, "", "", ""};
    char chunk[65536];
    for (std::size_t got; (got = std::fread(chunk, 1, sizeof chunk, stream)) > 0;) {
        input.bytes.append(chunk, got);
        // Checked after each chunk, so an endless stream is dropped at most 65536 bytes past the
        // limit.
        if (input.bytes.size() > kLargestPoetFile) {
            return LintInput{false, "", "the input is 2 GiB or larger, too large to load", ""};
        }
    }
    // fread gives 0 at the end and on an error alike; without this a broken stream would pass as a
    // short file.
    if (std::ferror(stream)) {
        return LintInput{false, "", withError("cannot read the input", errno), ""};
    }
    return input;
}

}  // namespace bardolex
