/*
 * Builds failures by appending pieces to a Status passed by value; only pointers and sizes are
 * kept, so the text must outlive it.
 */
#include "base/status.h"

#include <cassert>

namespace bardolex {

Status failure(std::initializer_list<std::string_view> pieces) {
    Status status;
    status.failed = true;
    for (std::string_view piece : pieces) status = withPiece(status, piece);
    return status;
}

Status withPiece(Status status, std::string_view piece) {
    status.failed = true;
    // The longest failure has five pieces; a ninth would be a fault of ours.
    if (status.count < Status::kMostPieces)
        status.pieces[status.count++] = Status::Piece{piece.data(), piece.size()};
    return status;
}

Status refusedAllocation(std::int64_t size, const char* failMessage) {
    Status status = failMessage != nullptr ? failure({failMessage}) : failure({});
    status = withPiece(status, "Couldnt allocate ");
    // Taken before the next piece is added, so it names that piece's index: 2 with a
    // `failMessage`, 1 without. forEachPiece writes `number` there instead.
    status.numberAt = status.count;
    status.number = size;
    status = withPiece(status, "");
    return withPiece(status, " bytes\nRan out of memory\n");
}

}  // namespace bardolex
