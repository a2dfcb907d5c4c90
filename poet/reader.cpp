#include "poet/reader.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <limits>
#include <memory>

#include "base/tracked_memory.h"
#include "poet/load_failure.h"

namespace bardolex {

namespace {

struct CloseFile {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using File = std::unique_ptr<std::FILE, CloseFile>;

[[noreturn]] void failRead(File& file) {
    file.reset();
    failLoad("Trouble reading poet file\n");
}

// Opens `fileName` for reading in binary mode, or returns null. A named pipe
// would hold the open until something writes to it, and then could not be
// sought anyway: opened without waiting, it fails at the seek instead.
File openForReading(const char* fileName) {
    const int descriptor = ::open(fileName, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (descriptor < 0) return nullptr;
    File file(::fdopen(descriptor, "rb"));
    if (file == nullptr) ::close(descriptor);
    return file;
}

}  // namespace

char* readPoetFile(const char* fileName) {
    File file = openForReading(fileName);
    if (file == nullptr) failLoad("Unable to open poet file\n");
    if (std::fseek(file.get(), 0, SEEK_END) != 0) failRead(file);
    // A failed tell gives -1, so the block below becomes a refused request
    // for zero bytes.
    const long size = std::ftell(file.get());
    if (size >= std::numeric_limits<std::int32_t>::max()) failRead(file);
    auto* text = static_cast<char*>(trackedAlloc(static_cast<std::int32_t>(size + 1),
                                                 "Trouble allocating data to read poet file\n"));
    if (std::fseek(file.get(), 0, SEEK_SET) != 0) failRead(file);
    const auto length = static_cast<std::size_t>(size);
    if (std::fread(text, 1, length, file.get()) != length) failRead(file);
    text[length] = '\0';
    return text;
}

}  // namespace bardolex
