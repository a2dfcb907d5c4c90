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

// A file that cannot be read is no failure of the reading itself.
Status failed(ReadFailure failure, PoetFileText& read) {
    read = PoetFileText{nullptr, 0, failure, errno};
    return Status{};
}

}  // namespace

Status readPoetFile(BlockRegistry& blocks, const char* fileName, PoetFileText& read) {
    errno = 0;
    read = PoetFileText{nullptr, 0, ReadFailure::None, 0};
    File file = openForReading(fileName);
    if (file == nullptr) return failed(ReadFailure::Open, read);
    if (std::fseek(file.get(), 0, SEEK_END) != 0) return failed(ReadFailure::Read, read);
    const long size = std::ftell(file.get());
    // The size and its NUL must fit 32 bits; a directory tells the largest
    // size there is. A failed tell gives -1, so the block below becomes a
    // refused request for zero bytes.
    if (size >= std::numeric_limits<std::int32_t>::max()) return failed(ReadFailure::Read, read);
    const auto length = static_cast<std::int32_t>(size);
    char* text = nullptr;
    if (Status status =
            trackedArray(blocks, std::int64_t{length} + 1, messages::kNoRoomToRead, text);
        !status.ok()) {
        return status;
    }
    if (std::fseek(file.get(), 0, SEEK_SET) != 0 ||
        std::fread(text, 1, static_cast<std::size_t>(length), file.get()) !=
            static_cast<std::size_t>(length)) {
        const Status status = failed(ReadFailure::Read, read);
        trackedFree(blocks, text);
        return status;
    }
    text[length] = '\0';
    read = PoetFileText{text, length, ReadFailure::None, 0};
    return Status{};
}

const char* readFailureMessage(ReadFailure failure) {
    return failure == ReadFailure::Open ? messages::kUnableToOpen : messages::kTroubleReading;
}

}  // namespace bardolex
