// Edits of a text placed after other text in a small growable buffer, for
// the in-place units of the composer.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "composer/text_buffer.h"
#include "support/capture.h"

namespace bardolex {

// Runs `edit` on `text` placed after `prefix` in a buffer of `capacity`
// bytes, checks that the prefix is untouched and that `edit` returned no
// failure, and returns the edited text.
template <typename Edit>
std::string edited(const std::string& text, Edit edit, std::int32_t capacity = 8) {
    const std::string prefix = "keep";
    BlockRegistry blocks;
    TextBuffer buffer{};
    EXPECT_TRUE(makeTextBuffer(blocks, capacity, "No room\n", buffer).ok());
    EXPECT_TRUE(
        reserveText(buffer, static_cast<std::int64_t>(prefix.size() + text.size() + 1), 0).ok());
    (prefix + text).copy(buffer.data, prefix.size() + text.size());
    buffer.data[prefix.size() + text.size()] = '\0';
    EXPECT_EQ(rendered(edit(buffer, static_cast<std::int32_t>(prefix.size()))), "");
    const std::string result(buffer.data);
    releaseAll(blocks);
    EXPECT_EQ(result.substr(0, prefix.size()), prefix);
    return result.substr(prefix.size());
}

// Runs `edit` on `text` in a buffer that holds it exactly, with the first
// block that it asks for refused, and returns what its failure writes. The
// buffer keeps its block; `text` becomes the buffer's text afterwards.
template <typename Edit>
std::string refusedGrowth(std::string& text, Edit edit) {
    const HeapBalance balance;
    BlockRegistry blocks;
    TextBuffer buffer{};
    const auto capacity = static_cast<std::int32_t>(text.size() + 1);
    EXPECT_TRUE(makeTextBuffer(blocks, capacity, "No room\n", buffer).ok());
    text.copy(buffer.data, text.size());
    buffer.data[text.size()] = '\0';
    std::string output;
    {
        const TestAllocations allocations(1);
        output = rendered(edit(buffer));
    }
    EXPECT_EQ(buffer.capacity, capacity);
    text = buffer.data;
    releaseAll(blocks);
    EXPECT_TRUE(balance.givenBack());
    return output;
}

}  // namespace bardolex
