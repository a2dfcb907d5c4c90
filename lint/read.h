// Reading a poet file whole for bardolex-lint, by the same steps as the
// loader, so that a file lint cannot read is one bardolex cannot read.
#pragma once

#include <string>

namespace bardolex {

struct FileRead {
    bool read;            // false: `problem` says why
    std::string text;     // every byte of the file, NULs included
    std::string problem;  // such as "cannot open the file: No such file or directory"
};

// Opens `fileName` in mode "rb", seeks to its end, tells the size, seeks back
// and reads it in one request, as the loader does. A file of 2 GiB - 1 bytes
// or more is refused, as the loader refuses it. Never throws for a file that
// cannot be read; the file is closed on every path.
FileRead readWholeFile(const char* fileName);

}  // namespace bardolex
