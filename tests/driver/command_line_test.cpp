#include "driver/command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/capture.h"

namespace bardolex {

namespace {

TEST(ParseDecimalTest, ReadsLeadingDigitsModulo2To32) {
    struct Row {
        const char* text;
        std::int32_t value;
    };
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

TEST(ApplyOptionsTest, LettersInEitherCaseLeftToRight) {
    struct Row {
        std::vector<std::string> options;
        std::int32_t lines;
        std::int32_t width;
        std::uint32_t seed;
    };
    static const Row kRows[] = {
        {{}, 6, 60, 99},
        {{"-L4", "-L8"}, 8, 60, 99},
        {{"-l3", "-w40", "-s7"}, 3, 40, 7},
        {{"/L3"}, 3, 60, 99},
        {{"xL3"}, 3, 60, 99},
        {{"-W12abc"}, 6, 12, 99},
        {{"-W"}, 6, 0, 99},
        {{"-L", "4"}, 0, 60, 99},
        {{"-S1", "-S2"}, 6, 60, 2},
        {{"-S4294967295"}, 6, 60, 4294967295u},
        {{"-L4294967295"}, -1, 60, 99},
        {{"?", "-", "", "-Q9", "-x"}, 6, 60, 99},
    };
    for (const Row& row : kRows) {
        std::string name;
        std::vector<char*> arguments;
        for (const std::string& option : row.options) {
            arguments.push_back(const_cast<char*>(option.c_str()));
            name += option + " ";
        }
        RunSettings settings{PoemShape{}, 99};
        applyOptions(arguments, settings);
        EXPECT_EQ(settings.shape.linesPerPoem, row.lines) << name;
        EXPECT_EQ(settings.shape.lineWidth, row.width) << name;
        EXPECT_EQ(settings.seed, row.seed) << name;
    }
}

}  // namespace

}  // namespace bardolex
