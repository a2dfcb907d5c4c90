#include "base/output.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "support/capture.h"

namespace bardolex {
namespace {

void collect(void* state, std::string_view bytes) {
    static_cast<std::string*>(state)->append(bytes);
}

TEST(OutputTest, NumbersAreWrittenInSignedDecimal) {
    struct Row {
        std::int64_t value;
        const char* text;
    };
    static const Row kRows[] = {
        {0, "0"},
        {-1, "-1"},
        {64000, "64000"},
        {2147483648, "2147483648"},
        {INT64_MIN, "-9223372036854775808"},
    };
    for (const Row& row : kRows) {
        std::string written;
        const OutputSink previous = setOutputSink(OutputSink{&collect, &written});
        writeDecimal(row.value);
        setOutputSink(previous);
        EXPECT_EQ(written, row.text) << row.value;
    }
}

// While a sink is set, nothing reaches standard output; after it, all does.
TEST(OutputTest, ASinkTakesEveryByteUntilItIsReplaced) {
    std::string written;
    const InProcessResult result = runInProcess([&] {
        writeOutput("before ");
        const OutputSink previous = setOutputSink(OutputSink{&collect, &written});
        writeOutput(std::string_view("a\0b", 3));
        flushOutput();
        setOutputSink(previous);
        writeOutput("after");
    });
    EXPECT_EQ(written, std::string("a\0b", 3));
    EXPECT_EQ(result.output, "before after");
}

}  // namespace
}  // namespace bardolex
