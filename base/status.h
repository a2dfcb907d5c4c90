// A failure as a value: the lines the command writes for it, kept as the
// pieces they are made of, so that reporting a failure never allocates.
#pragma once

#include <charconv>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string_view>

namespace bardolex {

// `ok()` unless something failed. A piece may point into the blocks of the
// run that failed (a line of the file, a type name): a caller writes or
// copies a failure before it gives those blocks back. Only a failure sets
// its pieces, so that an ok status costs a few bytes to make.
struct [[nodiscard]] Status {
    static constexpr std::uint8_t kMostPieces = 8;
    struct Piece {
        const char* data;
        std::size_t size;
    };

    Status() : number(0), count(0), numberAt(kMostPieces), failed(false) {}
    bool ok() const { return !failed; }

    Piece pieces[kMostPieces];
    std::int64_t number;  // written, in decimal, as piece `numberAt`
    std::uint8_t count;
    std::uint8_t numberAt;
    bool failed;
};

// A failure that writes `pieces`, in order; at most `Status::kMostPieces`.
Status failure(std::initializer_list<std::string_view> pieces);

// `status` with `piece` after its others: the line that ends every failure
// of a kind.
Status withPiece(Status status, std::string_view piece);

// A refused allocation of `size` bytes: `failMessage` (unless null), then
// "Couldnt allocate <size> bytes\n" and "Ran out of memory\n".
Status refusedAllocation(std::int64_t size, const char* failMessage);

// Calls write(bytes) for each piece in order.
template <typename Write>
void forEachPiece(const Status& status, Write write) {
    for (std::uint8_t i = 0; i < status.count; ++i) {
        if (i == status.numberAt) {
            char digits[24];
            const char* end = std::to_chars(digits, digits + sizeof digits, status.number).ptr;
            write(std::string_view(digits, static_cast<std::size_t>(end - digits)));
        } else {
            write(std::string_view(status.pieces[i].data, status.pieces[i].size));
        }
    }
}

}  // namespace bardolex
