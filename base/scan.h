// Finding a byte in a short text, such as a type name or the rest of a
// noun line, where a call to memchr would cost more than the text.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace bardolex {

// The first `byte` of text[from, size), or `text.size()`. Eight bytes at a
// time while eight are left, then one at a time.
inline std::size_t findByte(std::string_view text, std::size_t from, char byte) {
    if constexpr (std::endian::native == std::endian::little) {
        constexpr std::uint64_t kLow = 0x0101010101010101u;
        constexpr std::uint64_t kHigh = 0x8080808080808080u;
        const std::uint64_t pattern = kLow * static_cast<unsigned char>(byte);
        for (; from + 8 <= text.size(); from += 8) {
            std::uint64_t word;
            std::memcpy(&word, text.data() + from, sizeof word);
            word ^= pattern;
            // The lowest byte flagged is the first match exactly.
            const std::uint64_t found = (word - kLow) & ~word & kHigh;
            if (found != 0) return from + static_cast<std::size_t>(std::countr_zero(found)) / 8;
        }
    }
    while (from < text.size() && text[from] != byte) ++from;
    return from;
}

}  // namespace bardolex
