/*
 * Sends text, numbers and failures to a sink; every piece goes through `write`, which hands the
 * sink its own state.
 */
#include "base/output.h"

#include <charconv>
#include <cstdio>

namespace bardolex {

Output standardOutput() {
    return Output{
        [](void*, std::string_view bytes) { std::fwrite(bytes.data(), 1, bytes.size(), stdout); },
        nullptr};
}

void write(const Output& output, std::string_view text) { output.write(output.state, text); }

void writeDecimal(const Output& output, std::int64_t value) {
    // The longest value, -9223372036854775808, takes 20 characters, so to_chars cannot run out of
    // room.
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    write(output, {digits, static_cast<std::size_t>(end - digits)});
}

void writeStatus(const Output& output, const Status& status) {
    forEachPiece(status, [&](std::string_view piece) { write(output, piece); });
}

}  // namespace bardolex
