/*
 * Reads a file whole through C stdio and hands back either its bytes or one line saying why not. A
 * call that fails leaves through failed, which turns errno into the reason, so errno is cleared
 * before the open and again before the read to keep an older value out of the message.
 */
#include "lint/read.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <limits>
#include <memory>
#include <system_error>
#include <utility>

namespace bardolex {

namespace {

struct CloseFile {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using File = std::unique_ptr<std::FILE, CloseFile>;

FileRead failed(const char* what) {
    // Saved first, since building the string may itself change errno.
    const int error = errno;
    std::string problem = what;
    if (error != 0) problem += std::string(": ") + std::strerror(error);
    return FileRead{false, "", problem};
}

}  // namespace

FileRead readWholeFile(const char* fileName) {
    errno = 0;
    File file(std::fopen(fileName, "rb"));
    if (file == nullptr) return failed("cannot open the file");
    if (std::fseek(file.get(), 0, SEEK_END) != 0) return failed("cannot read the file");
    const long size = std::ftell(file.get());
    if (size < 0) return failed("cannot read the file");
    // The loader needs the size and its NUL in 32 bits. A directory opens
    // and tells the largest size there is.
    if (size >= std::numeric_limits<std::int32_t>::max()) {
        std::error_code ignored;
        if (std::filesystem::is_directory(fileName, ignored)) {
            return FileRead{false, "", "cannot read the file: it is a directory"};
        }
        return FileRead{false, "", "the file is 2 GiB or larger, too large to load"};
    }
    if (std::fseek(file.get(), 0, SEEK_SET) != 0) return failed("cannot read the file");
    std::string text(static_cast<std::size_t>(size), '\0');
    errno = 0;
    // A short read need not set errno, as when the file shrank after its size was told; the
    // problem then ends without a reason. An empty file asks for 0 bytes, gets 0 and counts as
    // read.
    if (std::fread(text.data(), 1, text.size(), file.get()) != text.size()) {
        return failed("cannot read the file");
    }
    return FileRead{true, std::move(text), ""};
}

}  // namespace bardolex
