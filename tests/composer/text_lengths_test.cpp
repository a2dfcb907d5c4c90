#include "composer/text_lengths.h"

#include <gtest/gtest.h>

namespace bardolex {

namespace {

TEST(TextLengthsTest, ATextIsMeasuredOnceAndKept) {
    KeptLength kept{0};
    EXPECT_EQ(keptText(&kept, "rose"), "rose");
    EXPECT_EQ(kept, 5);
    // Kept, not measured again: a longer text at the same place reads as four bytes.
    EXPECT_EQ(keptText(&kept, "roses and thorns"), "rose");
    KeptLength empty{0};
    EXPECT_EQ(keptText(&empty, ""), "");
    EXPECT_EQ(empty, 1);
    EXPECT_EQ(keptText(nullptr, "measured"), "measured");
}

}  // namespace

}  // namespace bardolex
