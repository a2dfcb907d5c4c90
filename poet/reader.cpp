#include "poet/reader.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <limits>
#include <memory>

#include "base/tracked_memory.h"
#include "poet/messages.h"

namespace bardolex {
namespace {

struct CloseFile {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using File = std::unique_ptr<std::FILE, CloseFile>;

// A named pipe would hold the open until something writes to it, and then
// could not be sought anyway: opened without waiting, it fails at the seek.
File openForReading(const char* fileName) {
    const int descriptor = ::open(fileName, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (descriptor < 0) return nullptr;
    File file(::fdopen(descriptor, "rb"));
    if (file == nullptr) ::close(descriptor);
    return file;
}

PoetFileText failed(ReadFailure failure) { return PoetFileText{nullptr, 0, failure, errno}; }

}  // namespace

PoetFileText readPoetFile(const char* fileName) {
    errno = 0;
    File file = openForReading(fileName);
    if (file == nullptr) return failed(ReadFailure::Open);
    if (std::fseek(file.get(), 0, SEEK_END) != 0) return failed(ReadFailure::Read);
    const long size = std::ftell(file.get());
    // The size and its NUL must fit 32 bits; a directory tells the largest
    // size there is. A failed tell gives -1, so the block below becomes a
    // refused request for zero bytes, which ends the run.
    if (size >= std::numeric_limits<std::int32_t>::max()) return failed(ReadFailure::Read);
    const auto length = static_cast<std::int32_t>(size);
    // A refusal ends the run, which must not leave the file open.
    auto* text = static_cast<char*>(tryTrackedAllocBytes(std::int64_t{length} + 1));
    if (text == nullptr) {
        file.reset();
        refuseAllocation(std::int64_t{length} + 1, messages::kNoRoomToRead);
    }
    if (std::fseek(file.get(), 0, SEEK_SET) != 0 ||
        std::fread(text, 1, static_cast<std::size_t>(length), file.get()) !=
            static_cast<std::size_t>(length)) {
        PoetFileText failure = failed(ReadFailure::Read);
        trackedFree(text);
        return failure;
    }
    text[length] = '\0';
    return PoetFileText{text, length, ReadFailure::None, 0};
}

const char* readFailureMessage(ReadFailure failure) {
    return failure == ReadFailure::Open ? messages::kUnableToOpen : messages::kTroubleReading;
}

}  // namespace bardolex
