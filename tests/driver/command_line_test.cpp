/*
 * Checks the reading of option values and their effect on RunSettings in process, without loading
 * a poet file or composing.
 */
#include "driver/command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/option_cases.h"

namespace bardolex {

namespace {

TEST(ParseDecimalTest, ReadsLeadingDigitsModulo2To32) {
    struct Row {
        const char* text;
        std::int32_t value;
    };
    // The value is kept modulo 2^32 and read as signed: 4294967301 - 4294967296 = 5, and
    // 2147483648 becomes the lowest value. The last row exceeds even 64 bits, so the wrapping must
    // hold while digits are still being added.
    static const Row kRows[] = {
        {"", 0},
        {"0", 0},
        {"42", 42},
        {"12x", 12},
        {"007", 7},
        {"x12", 0},
        {"-5", 0},
        {" 5", 0},
        {"+5", 0},
        {"2147483647", 2147483647},
        {"2147483648", -2147483647 - 1},
        {"4294967295", -1},
        {"4294967296", 0},
        {"4294967301", 5},
        {"99999999999999999999", 1661992959},
    };
    for (const Row& row : kRows) EXPECT_EQ(parseDecimal(row.text), row.value) << row.text;
}

// The same cases run end to end in tests/driver/run_test.cpp.
TEST(ApplyOptionsTest, LettersInEitherCaseLeftToRight) {
    for (const OptionCase& row : kOptionCases) {
        std::vector<const char*> arguments;
        for (const std::string& option : row.options) arguments.push_back(option.c_str());
        // Each case starts from fresh defaults, so a setting its options leave alone must still
        // hold its default afterwards.
        RunSettings settings{PoemShape{}, kStartSeed};
        applyOptions(arguments, settings);
        EXPECT_EQ(settings.shape.linesPerPoem, row.lines) << row.name;
        EXPECT_EQ(settings.shape.lineWidth, row.width) << row.name;
        EXPECT_EQ(settings.seed, row.seed) << row.name;
    }
}

}  // namespace

}  // namespace bardolex
