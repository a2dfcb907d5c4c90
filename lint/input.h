// What bardolex-lint reads: a named file, through the loader's own reader so
// that a file one cannot read the other cannot either, or standard input.
#pragma once

#include <cstdint>
#include <cstdio>
#include <limits>
#include <string>

#include "poet/reader.h"

namespace bardolex {

// The largest file that the loader takes, as its size and a NUL must fit
// 32 bits, and what lint says of a larger one.
inline constexpr std::size_t kLargestPoetFile = std::numeric_limits<std::int32_t>::max() - 1;
inline constexpr char kTooLargeProblem[] = "the file is 2 GiB or larger, too large to load";

struct LintInput {
    bool read;            // false: `problem` says why, or memory ran out
    std::string bytes;    // every byte, NULs included
    std::string problem;  // such as "cannot open the file: No such file or directory"
    // What bardolex writes when it cannot read the same file, such as
    // "Unable to open poet file\n"; empty for standard input.
    std::string bardolex;
    bool outOfMemory = false;  // the heap refused the file's block
};

// Reads `fileName` with `readPoetFile`, which neither waits for a named pipe
// nor takes a file of 2 GiB or more. Its block is given back before it
// returns; the heap refusing it gives `outOfMemory`.
LintInput readPoetInput(const char* fileName);

// Reads `stream` to its end, as standard input is read for the name "-".
LintInput readStreamInput(std::FILE* stream);

// Why `fileName` could not be read, in words, from the failure and errno
// that `readPoetFile` gave.
std::string readProblem(const char* fileName, ReadFailure failure, int error);

}  // namespace bardolex
