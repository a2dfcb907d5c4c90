/*
 * Checks what reaches a sink when text, numbers and statuses are written, by gathering the bytes
 * in a string and comparing it with the expected text. Each test passes its own string to
 * `collecting`, whose callback appends every chunk it is handed, so the order and content of
 * separate writes show in one result. Statuses are also put through `rendered`, which must give
 * the same text as `writeStatus`.
 */
#include "base/output.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "support/capture.h"

namespace bardolex {
namespace {

// The result holds the address of `written`, so the string must outlive it.
Output collecting(std::string& written) {
    return Output{[](void* state, std::string_view bytes) {
                      static_cast<std::string*>(state)->append(bytes);
                  },
                  &written};
}

TEST(OutputTest, NumbersAreWrittenInSignedDecimal) {
    struct Row {
        std::int64_t value;
        const char* text;
    };
    // The edges are one past the 32-bit signed maximum and INT64_MIN, whose magnitude has no
    // positive std::int64_t.
    static const Row kRows[] = {
        {0, "0"},
        {-1, "-1"},
        {64000, "64000"},
        {2147483648, "2147483648"},
        {INT64_MIN, "-9223372036854775808"},
    };
    for (const Row& row : kRows) {
        std::string written;
        writeDecimal(collecting(written), row.value);
        EXPECT_EQ(written, row.text) << row.value;
    }
}

// Every byte reaches the sink unchanged, NUL bytes included, in order.
TEST(OutputTest, TheSinkTakesEveryByteInOrder) {
    std::string written;
    const Output output = collecting(written);
    write(output, "before ");
    // The explicit length keeps the "b", as a view made from the bare literal would end at the
    // NUL.
    write(output, std::string_view("a\0b", 3));
    writeDecimal(output, 12);
    write(output, " after");
    // 7 + 3 + 2 + 6 bytes make 18.
    EXPECT_EQ(written, std::string("before a\0b12 after", 18));
}

TEST(OutputTest, AStatusIsWrittenAsItsPiecesWithItsNumber) {
    struct Row {
        const char* name;
        Status status;
        std::string text;
    };
    const std::string withNul("a\0b", 3);
    const Row kRows[] = {
        {"ok", Status{}, ""},
        {"a failure without pieces", failure({}), ""},
        {"pieces in order", failure({"Trouble on line:\n", "x", "\nIt went wrong\n"}),
         "Trouble on line:\nx\nIt went wrong\n"},
        {"a piece added last", withPiece(failure({"Couldnt find ", "&NOUNS"}), "\n"),
         "Couldnt find &NOUNS\n"},
        {"a NUL inside a piece", failure({withNul}), withNul},
        {"a refused allocation", refusedAllocation(64000, "No room\n"),
         "No room\nCouldnt allocate 64000 bytes\nRan out of memory\n"},
        {"one without a message", refusedAllocation(-1, nullptr),
         "Couldnt allocate -1 bytes\nRan out of memory\n"},
        {"a count past 32 bits", refusedAllocation(std::int64_t{1} << 33, "Big\n"),
         "Big\nCouldnt allocate 8589934592 bytes\nRan out of memory\n"},
    };
    for (const Row& row : kRows) {
        std::string written;
        writeStatus(collecting(written), row.status);
        EXPECT_EQ(written, row.text) << row.name;
        EXPECT_EQ(rendered(row.status), row.text) << row.name;
        // A failure with no pieces renders as empty text just like success, so only `ok()` tells
        // them apart.
        EXPECT_EQ(row.status.ok(), row.name == std::string("ok")) << row.name;
    }
}

}  // namespace
}  // namespace bardolex
