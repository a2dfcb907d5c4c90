// Reading a poet file whole into one tracked text block, for the loader and
// for bardolex-lint alike, so that a file one cannot read the other cannot.
#pragma once

#include <cstdint>

#include "base/status.h"
#include "base/tracked_memory.h"

namespace bardolex {

enum class ReadFailure {
    None,
    Open,  // the file could not be opened
    Read,  // it could not be sought, told or read in full, or is 2 GiB or more
};

struct PoetFileText {
    char* text;           // the file's bytes and a NUL, tracked; null on failure
    std::int32_t length;  // the bytes read, NULs inside the file included
    ReadFailure failure;
    int error;  // errno of the step that failed, 0 when it set none
};

// Opens `fileName` in binary mode without waiting (a named pipe fails at the
// seek instead of hanging), seeks to its end, tells the size, seeks back and
// reads it in one request into a block of `blocks`. The file is closed on
// every path. A refused text block is the returned failure ("Trouble
// allocating data to read poet file\n" first); a file that cannot be opened
// or read is told in `file.failure`, with the status ok.
Status readPoetFile(BlockRegistry& blocks, const char* fileName, PoetFileText& file);

// The loader's message for a failure other than None.
const char* readFailureMessage(ReadFailure failure);

}  // namespace bardolex
